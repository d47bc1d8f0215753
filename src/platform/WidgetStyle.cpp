#include "platform/WidgetStyle.h"

#include "platform/Twips.h"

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

} // namespace widgetstyle
