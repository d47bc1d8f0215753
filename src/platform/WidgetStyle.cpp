#include "platform/WidgetStyle.h"

#include "platform/Twips.h"

#include <QLineEdit>
#include <QWidget>

namespace widgetstyle {

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

void setPointSize(QWidget* widget, int points)
{
    if (points <= 0)
        return;
    QFont f = widget->font();
    f.setPointSize(points);
    widget->setFont(f);
}

void makePageFrame(QWidget* frame, const QColor& color)
{
    frame->setGeometry(twipsRect(0, 0, 4215, 5895));
    // Only the frame's own colour: boxes and lists on it keep their white base.
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, color);
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
}

void keepOnOneLine(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
            return;
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const int cursor = box->cursorPosition();
        box->setText(flat);
        box->setCursorPosition(qMin(cursor, static_cast<int>(flat.size())));
    });
}

} // namespace widgetstyle
