#include "platform/ClickableLabel.h"

#include <QMouseEvent>
#include <QPainter>

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText); // names and records are shown as typed, never as markup
}

void ClickableLabel::setTextColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void ClickableLabel::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void ClickableLabel::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true; // the second release still counts as a click
        emit doubleClicked();
    }
    QLabel::mouseDoubleClickEvent(event);
}

void ClickableLabel::setLineBreakAtSpaces(bool on)
{
    m_breakAtSpaces = on;
    update();
}

void ClickableLabel::paintEvent(QPaintEvent* event)
{
    if (!m_breakAtSpaces || !text().trimmed().contains(QLatin1Char(' '))) {
        QLabel::paintEvent(event);
        return;
    }
    // Line breaks inside a word would split it between two kanji.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), alignment(),
                     text().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('\n')));
}
