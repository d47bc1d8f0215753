#pragma once

#include <QLabel>

// A label used as a button: clicked on release inside it, like a push button.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setUnderline(bool on);
    // Shows a caption such as " 登録 削除" with one line per space-separated word.
    void setLineBreakAtSpaces(bool on);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
    bool m_breakAtSpaces = false;
};
