#pragma once

#include <QKeySequence>
#include <QLabel>

// A label used as a button: clicked on release inside it, like a push button. From the keyboard it
// is reached by Tab and clicked by Space (on its release) or Enter (on its press: the window takes
// Enter's release); the accessibility interface sees a push button named by its caption. A label
// set to Qt::NoFocus is a heading or a decoration to the keyboard and to the accessibility interface.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setUnderline(bool on);
    // Shows a caption such as " 登録 削除" with one line per space-separated word.
    void setLineBreakAtSpaces(bool on);
    // Where another key rule owns Enter, Enter does not click (Space still does).
    void setClickedByEnter(bool on) { m_clickedByEnter = on; }
    bool clickedByEnter() const { return m_clickedByEnter; }
    // The key that clicks it from anywhere in its window (the window acts on it), for the
    // accessibility interface.
    void setShortcutKey(const QKeySequence& key) { m_shortcutKey = key; }
    QKeySequence shortcutKey() const { return m_shortcutKey; }
    // A small key tip drawn in the top left corner, as the desktop shows mnemonics; empty for none.
    void setKeyTip(const QString& tip);
    QString keyTip() const { return m_keyTip; }
    // The name the accessibility interface gives it: the accessible name, else the caption on one line.
    QString spokenName() const;
    // Clicked as the mouse, Space or Enter would click it.
    void click();

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    bool m_spacePressed = false;
    bool m_breakAtSpaces = false;
    bool m_clickedByEnter = true;
    QKeySequence m_shortcutKey;
    QString m_keyTip;
};
