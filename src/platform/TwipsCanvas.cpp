#include "platform/TwipsCanvas.h"

#include "platform/Twips.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr float kTwipsPerPoint = 20.0f;
constexpr float kTwipsPerPixel = 15.0f;
} // namespace

TwipsCanvas::TwipsCanvas(QWidget* parent) : QWidget(parent)
{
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
    p.drawText(QPointF(x, y + QFontMetricsF(f).ascent()), text);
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

void TwipsCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.drawImage(0, 0, m_image);
}

void TwipsCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    emit mouseDown(event->button(), static_cast<float>(pos.x() * kTwipsPerPixel),
                   static_cast<float>(pos.y() * kTwipsPerPixel));
}
