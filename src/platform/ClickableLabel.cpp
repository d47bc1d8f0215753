#include "platform/ClickableLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// A push button to the accessibility interface, or, when it takes no focus, the text it shows.
class ClickableLabelAccessible final : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(ClickableLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QAccessible::Role role() const override { return isButton() ? QAccessible::Button : QAccessible::StaticText; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return label()->spokenName();
        if (t == QAccessible::Accelerator)
            return label()->shortcutKey().toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (!isButton())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && isButton()) {
            if (label()->isEnabled())
                label()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() && isButton() && !label()->shortcutKey().isEmpty())
            return {label()->shortcutKey().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
    bool isButton() const { return label()->focusPolicy() != Qt::NoFocus; }
};

QAccessibleInterface* clickableLabelInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("ClickableLabel") && object && object->isWidgetType())
        return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object));
    return nullptr;
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isPlainSpace(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    static const bool interfaceInstalled = [] {
        QAccessible::installFactory(clickableLabelInterface);
        return true;
    }();
    Q_UNUSED(interfaceInstalled);
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText); // names and records are shown as typed, never as markup
    // Reached by Tab; a click of the mouse leaves the keyboard where it was, as it always did.
    setFocusPolicy(Qt::TabFocus);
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

void ClickableLabel::setKeyTip(const QString& tip)
{
    if (tip == m_keyTip)
        return;
    m_keyTip = tip;
    update();
}

QString ClickableLabel::spokenName() const
{
    if (!accessibleName().isEmpty())
        return accessibleName();
    QString caption = text();
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return caption.trimmed();
}

void ClickableLabel::click()
{
    emit clicked();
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

void ClickableLabel::keyPressEvent(QKeyEvent* event)
{
    if (isPlainSpace(event)) {
        if (!event->isAutoRepeat())
            m_spacePressed = true;
        event->accept();
        return;
    }
    if (isEnter(event) && m_clickedByEnter) {
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::keyReleaseEvent(QKeyEvent* event)
{
    if (isPlainSpace(event)) {
        event->accept();
        if (!event->isAutoRepeat() && m_spacePressed) {
            m_spacePressed = false;
            emit clicked();
        }
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void ClickableLabel::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void ClickableLabel::focusOutEvent(QFocusEvent* event)
{
    m_spacePressed = false; // a Space let go elsewhere clicks nothing
    QLabel::focusOutEvent(event);
    update();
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
    } else {
        // Line breaks inside a word would split it between two kanji.
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), alignment(),
                         text().split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char('\n')));
    }
    if (!hasFocus() && m_keyTip.isEmpty())
        return;
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::WindowText);
    if (hasFocus()) {
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (!m_keyTip.isEmpty()) {
        QFont small = font();
        small.setUnderline(false);
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
        painter.setFont(small);
        const QFontMetrics metrics(small);
        const QRect tip(QPoint(3, 3), QSize(metrics.horizontalAdvance(m_keyTip) + 6, metrics.height() + 2));
        painter.setPen(ink);
        painter.setBrush(Qt::white);
        painter.drawRect(tip);
        painter.drawText(tip, Qt::AlignCenter, m_keyTip);
    }
}
