#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QWidget>

// A drawing area that keeps what was drawn, addressed in twips like the page layout.
// What is drawn may be laid out in cells, which the keyboard walks and a screen reader reads.
class TwipsCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TwipsCanvas(QWidget* parent = nullptr);

    // Size of the drawing in twips; the image is made anew and cleared.
    void setTwipsSize(int width, int height);
    int twipsWidth() const { return m_width; }
    int twipsHeight() const { return m_height; }

    void setBackground(const QColor& color);
    // Clears the drawing, and with it its cells.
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

    // A place on the drawing that a click picks, with the name a screen reader gives it.
    struct Cell {
        QRectF area; // twips; its middle is where the keyboard clicks
        QString name;
    };
    // The cells of what was drawn, in rows of columns cells; the keyboard cursor starts on current.
    void setCells(const QList<Cell>& cells, int columns, int current);
    const QList<Cell>& cells() const { return m_cells; }
    int currentCell() const { return m_current; }
    // A click at the cell's middle, as Space on it or a screen reader's press gives.
    void clickCell(int cell);

signals:
    // A mouse button went down at (x, y) twips; a cell clicked from the keyboard has no button.
    void mouseDown(Qt::MouseButton button, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont twipsFont() const;
    void moveCursor(int cell);
    // The screen reader hears the cell under the keyboard cursor as the focus.
    void announceCurrent();

    int m_width = 0;
    int m_height = 0;
    QColor m_background = Qt::white;
    QFont m_font;
    QImage m_image;
    QList<Cell> m_cells;
    int m_columns = 1;
    int m_current = -1;
};
