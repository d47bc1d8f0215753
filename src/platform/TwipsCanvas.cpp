#include "platform/TwipsCanvas.h"

#include "platform/Twips.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
constexpr float kTwipsPerPoint = 20.0f;
constexpr float kTwipsPerPixel = 15.0f;

QRectF pixelArea(const QRectF& twipsArea)
{
    return {twipsArea.x() / kTwipsPerPixel, twipsArea.y() / kTwipsPerPixel, twipsArea.width() / kTwipsPerPixel,
            twipsArea.height() / kTwipsPerPixel};
}

// One cell to the screen reader: a button named as the cell is, pressed as Space presses it.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(TwipsCanvas* canvas, int index) : m_canvas(canvas), m_index(index) {}

    bool isValid() const override { return m_canvas && m_index < m_canvas->cells().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        const QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_canvas); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_canvas->cells()[m_index].name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = pixelArea(m_canvas->cells()[m_index].area).toAlignedRect() & m_canvas->rect();
        return {m_canvas->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        if (!m_canvas || !m_canvas->isVisible())
            s.invisible = true;
        else if (m_canvas->hasFocus() && m_canvas->currentCell() == m_index)
            s.focused = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            m_canvas->clickCell(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TwipsCanvas> m_canvas;
    int m_index;
};

// The canvas with its cells as children, made when first asked for.
class CanvasAccessible : public QAccessibleWidget {
public:
    explicit CanvasAccessible(TwipsCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::List) {}
    ~CanvasAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(canvas()->cells().size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = m_children.constFind(index); found != m_children.cend())
            return QAccessible::accessibleInterface(*found);
        QAccessibleInterface* cell = new CellAccessible(canvas(), index);
        m_children.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPointF at = QPointF(canvas()->mapFromGlobal(QPoint(x, y))) * kTwipsPerPixel;
        const QList<TwipsCanvas::Cell>& cells = canvas()->cells();
        for (int i = 0; i < cells.size(); ++i) {
            if (cells[i].area.contains(at))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return canvas()->hasFocus() ? child(canvas()->currentCell()) : nullptr;
    }

private:
    TwipsCanvas* canvas() const { return static_cast<TwipsCanvas*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface* canvasAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("TwipsCanvas") && object && object->isWidgetType())
        return new CanvasAccessible(static_cast<TwipsCanvas*>(object));
    return nullptr;
}

} // namespace

TwipsCanvas::TwipsCanvas(QWidget* parent) : QWidget(parent)
{
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(canvasAccessible);
        return true;
    }();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setTextFont(9, false);
}

void TwipsCanvas::setTwipsSize(int width, int height)
{
    m_width = width;
    m_height = height;
    resize(twips(width), twips(height));
    const qreal ratio = devicePixelRatioF();
    m_image =
        QImage(qMax(1, qRound(twips(width) * ratio)), qMax(1, qRound(twips(height) * ratio)), QImage::Format_RGB32);
    m_image.setDevicePixelRatio(ratio);
    clear();
}

void TwipsCanvas::setBackground(const QColor& color)
{
    m_background = color;
}

void TwipsCanvas::clear()
{
    m_image.fill(m_background);
    m_cells.clear();
    m_current = -1;
    update();
}

void TwipsCanvas::setTextFont(int points, bool bold)
{
    m_font = font();
    m_font.setPointSize(points);
    m_font.setBold(bold);
}

QFont TwipsCanvas::twipsFont() const
{
    // Under the twips scale a font's pixel size is its height in twips.
    QFont f = m_font;
    f.setPixelSize(qRound(m_font.pointSizeF() * kTwipsPerPoint));
    return f;
}

float TwipsCanvas::textWidth(const QString& text) const
{
    return static_cast<float>(QFontMetricsF(twipsFont()).horizontalAdvance(text));
}

void TwipsCanvas::printAt(float x, float y, const QString& text, const QColor& color)
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    const QFont f = twipsFont();
    p.setFont(f);
    p.setPen(color);
    // The text's cell is the font's height from y, as on a form: a font that declares a tall
    // ascent would otherwise set its glyphs below the cell the clicks and marks take it to fill.
    const QFontMetricsF metrics(f);
    const qreal baseline = f.pixelSize() * metrics.ascent() / (metrics.ascent() + metrics.descent());
    p.drawText(QPointF(x, y + baseline), text);
    update();
}

void TwipsCanvas::drawNotXorRect(float x1, float y1, float x2, float y2, const QColor& pen)
{
    QPainter p(&m_image);
    p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(pen, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    update();
}

void TwipsCanvas::setCells(const QList<Cell>& cells, int columns, int current)
{
    m_cells = cells;
    m_columns = qMax(1, columns);
    m_current = current >= 0 && current < m_cells.size() ? current : (m_cells.isEmpty() ? -1 : 0);
    update();
    if (hasFocus())
        announceCurrent();
}

void TwipsCanvas::clickCell(int cell)
{
    if (cell < 0 || cell >= m_cells.size())
        return;
    const QPointF middle = m_cells[cell].area.center();
    emit mouseDown(Qt::NoButton, static_cast<float>(middle.x()), static_cast<float>(middle.y()));
}

void TwipsCanvas::moveCursor(int cell)
{
    m_current = cell;
    update();
    announceCurrent();
}

void TwipsCanvas::announceCurrent()
{
    if (m_current < 0 || m_current >= m_cells.size())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_current);
    QAccessible::updateAccessibility(&event);
}

void TwipsCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.drawImage(0, 0, m_image);
    if (hasFocus() && m_current >= 0 && m_current < m_cells.size()) {
        // The keyboard cursor lies over the drawing, never in it: the not-xor marks stay as drawn.
        const QRectF area = pixelArea(m_cells[m_current].area) & QRectF(rect());
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlpha(96); // the text of the cell shows through
        p.fillRect(area, tint);
    }
}

void TwipsCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    emit mouseDown(event->button(), static_cast<float>(pos.x() * kTwipsPerPixel),
                   static_cast<float>(pos.y() * kTwipsPerPixel));
}

void TwipsCanvas::keyPressEvent(QKeyEvent* event)
{
    if (m_current < 0 || m_current >= m_cells.size()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left: step = -1; break;
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up: step = -m_columns; break;
    case Qt::Key_Down: step = m_columns; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            clickCell(m_current);
        event->accept();
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    // At the edge of the drawing the cursor stays where it is.
    if (const int next = m_current + step; next >= 0 && next < m_cells.size())
        moveCursor(next);
    event->accept();
}

void TwipsCanvas::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
    // After the widget's own focus event, which the focus change sends once this returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus())
                announceCurrent();
        },
        Qt::QueuedConnection);
}

void TwipsCanvas::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
