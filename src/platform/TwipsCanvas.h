#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

// A drawing area that keeps what was drawn, addressed in twips like the page layout.
class TwipsCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TwipsCanvas(QWidget* parent = nullptr);

    // Size of the drawing in twips; the image is made anew and cleared.
    void setTwipsSize(int width, int height);
    int twipsWidth() const { return m_width; }
    int twipsHeight() const { return m_height; }

    void setBackground(const QColor& color);
    void clear();

    // Text is sized in points, as a form's font is.
    void setTextFont(int points, bool bold);
    // Width of text in twips in the current font.
    float textWidth(const QString& text) const;
    // Prints text with its top-left corner at (x, y) twips.
    void printAt(float x, float y, const QString& text, const QColor& color);
    // A rectangle drawn so that drawing it again restores what was under it.
    void drawNotXorRect(float x1, float y1, float x2, float y2, const QColor& pen);

    const QImage& image() const { return m_image; }

signals:
    // A mouse button went down at (x, y) twips.
    void mouseDown(Qt::MouseButton button, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont twipsFont() const;

    int m_width = 0;
    int m_height = 0;
    QColor m_background = Qt::white;
    QFont m_font;
    QImage m_image;
};
