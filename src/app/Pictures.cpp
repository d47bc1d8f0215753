#include "app/Pictures.h"

#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPair>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace pictures {

namespace {

namespace colour {
const QColor ink(86, 74, 128);
const QColor softInk(128, 112, 176);
const QColor paper(255, 253, 246);
const QColor paperLine(200, 210, 240);
const QColor skyTop(190, 214, 255);
const QColor skyBottom(236, 238, 255);
const QColor cloud(255, 255, 255);
const QColor sun(255, 226, 140);
const QColor hill(200, 234, 214);
const QColor grass(184, 228, 190);
const QColor grassDark(158, 212, 170);
const QColor path(248, 230, 200);
const QColor pink(255, 206, 222);
const QColor peach(255, 222, 188);
const QColor butter(255, 240, 176);
const QColor mint(196, 238, 214);
const QColor lilac(222, 208, 250);
const QColor sky(186, 208, 250);
const QColor rose(236, 140, 166);
const QColor coral(240, 164, 134);
const QColor lavender(170, 150, 222);
const QColor teal(124, 192, 184);
const QColor door(196, 146, 120);
const QColor window(255, 252, 222);
const QColor blush(255, 160, 180, 170);
} // namespace colour

QPen inkPen(qreal width, const QColor& c = colour::ink)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Scenes are drawn on a fixed design grid and stretched, so they fill any label exactly; into an
// image, which any thread may paint.
QImage paintStretched(const QSize& size, const QSizeF& design, const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(size.width() / design.width(), size.height() / design.height());
    draw(p);
    return image;
}

// Icons keep their proportions and sit centred, so they never look squashed.
QPixmap paintFitted(const QSize& size, qreal design, const std::function<void(QPainter&)>& draw)
{
    if (size.isEmpty())
        return QPixmap();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(size.width(), size.height());
    p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
    p.scale(side / design, side / design);
    draw(p);
    return pixmap;
}

void drawCloud(QPainter& p, qreal x, qreal y, qreal w)
{
    QPainterPath cloud;
    cloud.addEllipse(QRectF(x, y + w * 0.18, w * 0.5, w * 0.3));
    cloud.addEllipse(QRectF(x + w * 0.22, y, w * 0.42, w * 0.4));
    cloud.addEllipse(QRectF(x + w * 0.46, y + w * 0.12, w * 0.54, w * 0.36));
    p.setPen(Qt::NoPen);
    p.setBrush(colour::cloud);
    cloud.setFillRule(Qt::WindingFill);
    p.drawPath(cloud.simplified());
}

struct HouseLook {
    QColor wall;
    QColor roof;
    QColor doorColour;
    bool twoWindows;
};

// A small house standing on baseY; the door is always drawn, since the visits start there.
void drawHouse(QPainter& p, qreal x, qreal baseY, qreal w, qreal h, const HouseLook& look)
{
    const QRectF body(x, baseY - h, w, h);
    const qreal roofH = w * 0.5;
    p.setPen(inkPen(1.2));
    p.setBrush(look.wall);
    p.drawRect(body);

    const QPolygonF roof{QPointF(x - w * 0.12, baseY - h + 1), QPointF(x + w / 2, baseY - h - roofH),
                         QPointF(x + w * 1.12, baseY - h + 1)};
    p.setBrush(look.roof);
    p.drawPolygon(roof);

    const qreal doorW = w * 0.28;
    const qreal doorH = h * 0.58;
    const QRectF doorRect(x + w * 0.5 - doorW / 2, baseY - doorH, doorW, doorH);
    QPainterPath doorPath;
    doorPath.moveTo(doorRect.bottomLeft());
    doorPath.lineTo(doorRect.left(), doorRect.top() + doorW / 2);
    doorPath.arcTo(QRectF(doorRect.left(), doorRect.top(), doorW, doorW), 180, -180);
    doorPath.lineTo(doorRect.bottomRight());
    doorPath.closeSubpath();
    p.setBrush(look.doorColour);
    p.drawPath(doorPath);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::butter);
    p.drawEllipse(QPointF(doorRect.right() - doorW * 0.25, doorRect.center().y() + doorH * 0.1), 0.9, 0.9);

    p.setPen(inkPen(1.0));
    p.setBrush(colour::window);
    const qreal win = w * 0.2;
    const qreal winY = baseY - h * 0.78;
    if (look.twoWindows) {
        p.drawRoundedRect(QRectF(x + w * 0.08, winY, win, win), 1, 1);
        p.drawRoundedRect(QRectF(x + w * 0.92 - win, winY, win, win), 1, 1);
    } else {
        p.drawRoundedRect(QRectF(x + w * 0.5 - win / 2, baseY - h - roofH * 0.55, win, win), win / 2, win / 2);
    }
}

void drawFlowerDot(QPainter& p, const QPointF& at, const QColor& petal)
{
    p.setPen(Qt::NoPen);
    p.setBrush(petal);
    for (int i = 0; i < 5; ++i) {
        const qreal a = i * 2 * std::numbers::pi / 5;
        p.drawEllipse(at + QPointF(std::cos(a) * 1.6, std::sin(a) * 1.6), 1.3, 1.3);
    }
    p.setBrush(colour::butter);
    p.drawEllipse(at, 1.0, 1.0);
}

void drawPencil(QPainter& p, const QPointF& tip, qreal angle, qreal length)
{
    p.save();
    p.translate(tip);
    p.rotate(angle);
    const qreal w = length * 0.13;
    p.setPen(inkPen(1.0));
    p.setBrush(colour::butter);
    p.drawRect(QRectF(length * 0.22, -w / 2, length * 0.62, w));
    p.setBrush(colour::pink);
    p.drawRoundedRect(QRectF(length * 0.84, -w / 2, length * 0.16, w), 1.5, 1.5);
    p.setBrush(colour::peach);
    p.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(length * 0.22, -w / 2), QPointF(length * 0.22, w / 2)});
    p.setBrush(colour::ink);
    p.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(length * 0.07, -w * 0.16), QPointF(length * 0.07, w * 0.16)});
    p.restore();
}

void drawSmallNotebook(QPainter& p, const QPointF& centre, qreal angle, qreal w, qreal h)
{
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF page(-w / 2, -h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 74, 128, 40));
    p.drawRoundedRect(page.translated(1.5, 2), 3, 3);
    p.setPen(inkPen(1.1));
    p.setBrush(colour::paper);
    p.drawRoundedRect(page, 3, 3);
    p.setPen(inkPen(0.7, colour::paperLine));
    for (qreal y = page.top() + h * 0.34; y < page.bottom() - 3; y += h * 0.17)
        p.drawLine(QPointF(page.left() + 4, y), QPointF(page.right() - 4, y));
    p.setPen(inkPen(0.9, colour::rose));
    p.drawLine(QPointF(page.left() + w * 0.18, page.top() + 3), QPointF(page.left() + w * 0.18, page.bottom() - 2));
    p.setPen(inkPen(1.0, colour::softInk));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        const qreal x = page.left() + w * (0.2 + i * 0.15);
        p.drawEllipse(QRectF(x - 1.6, page.top() - 2.6, 3.2, 5.2));
    }
    p.restore();
}

void drawStreet(QPainter& p)
{
    constexpr qreal W = 250;
    constexpr qreal H = 180;
    const QRectF frame(1, 1, W - 2, H - 2);
    QPainterPath clip;
    clip.addRoundedRect(frame, 10, 10);
    p.save();
    p.setClipPath(clip);

    QLinearGradient skyGradient(0, 0, 0, 110);
    skyGradient.setColorAt(0, colour::skyTop);
    skyGradient.setColorAt(1, colour::skyBottom);
    p.fillRect(QRectF(0, 0, W, H), skyGradient);

    QRadialGradient glow(QPointF(212, 30), 28);
    glow.setColorAt(0, QColor(255, 236, 170, 200));
    glow.setColorAt(1, QColor(255, 236, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(212, 30), 28, 28);
    p.setBrush(colour::sun);
    p.drawEllipse(QPointF(212, 30), 13, 13);

    drawCloud(p, 24, 18, 46);
    drawCloud(p, 120, 34, 36);

    QPainterPath hills;
    hills.moveTo(0, 100);
    hills.cubicTo(50, 72, 100, 78, 140, 94);
    hills.cubicTo(175, 80, 220, 74, W, 92);
    hills.lineTo(W, H);
    hills.lineTo(0, H);
    hills.closeSubpath();
    p.setBrush(colour::hill);
    p.drawPath(hills);

    QLinearGradient grassGradient(0, 104, 0, H);
    grassGradient.setColorAt(0, colour::grass);
    grassGradient.setColorAt(1, colour::grassDark);
    p.setBrush(grassGradient);
    p.drawRect(QRectF(0, 106, W, H - 106));

    // The houses stand before the path is drawn, so the path seems to lead up to their doors.
    const std::array<HouseLook, 5> looks{{
        {colour::pink, colour::rose, colour::door, true},
        {colour::butter, colour::coral, colour::lavender, false},
        {colour::mint, colour::teal, colour::door, true},
        {colour::lilac, colour::lavender, colour::coral, false},
        {colour::peach, colour::rose, colour::teal, true},
    }};
    drawHouse(p, 12, 114, 34, 28, looks[0]);
    drawHouse(p, 56, 112, 28, 24, looks[1]);
    drawHouse(p, 142, 112, 30, 26, looks[2]);
    drawHouse(p, 180, 113, 24, 22, looks[3]);
    drawHouse(p, 212, 115, 28, 29, looks[4]);

    QPainterPath road;
    road.moveTo(108, 112);
    road.cubicTo(112, 130, 80, 146, 84, H + 2);
    road.lineTo(160, H + 2);
    road.cubicTo(150, 146, 128, 130, 126, 112);
    road.closeSubpath();
    p.setPen(inkPen(1.0, QColor(214, 190, 156)));
    p.setBrush(colour::path);
    p.drawPath(road);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(232, 208, 172));
    const std::array<QPointF, 5> stones{QPointF(117, 118), QPointF(113, 132), QPointF(114, 147), QPointF(119, 162),
                                        QPointF(126, 175)};
    for (std::size_t i = 0; i < stones.size(); ++i)
        p.drawEllipse(stones[i], 2.0 + i * 0.8, 1.0 + i * 0.45);

    p.setPen(inkPen(1.0, QColor(120, 176, 136)));
    p.setBrush(QColor(150, 206, 160));
    p.drawEllipse(QRectF(94, 92, 16, 20));
    p.drawEllipse(QRectF(124, 94, 13, 17));
    p.drawLine(QPointF(102, 112), QPointF(102, 116));
    p.drawLine(QPointF(130.5, 111), QPointF(130.5, 115));

    const std::array<QPointF, 7> flowers{QPointF(20, 130),  QPointF(44, 124),  QPointF(66, 140), QPointF(32, 156),
                                         QPointF(176, 128), QPointF(198, 124), QPointF(236, 132)};
    for (std::size_t i = 0; i < flowers.size(); ++i)
        drawFlowerDot(p, flowers[i], i % 2 == 0 ? colour::pink : QColor(255, 255, 255));

    drawSmallNotebook(p, QPointF(203, 157), -8, 56, 30);
    drawPencil(p, QPointF(180, 171), -22, 46);

    p.restore();
    p.setPen(inkPen(1.5, colour::softInk));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 10, 10);
}

void drawOpenNotebook(QPainter& p)
{
    constexpr qreal W = 120;
    constexpr qreal H = 90;
    const qreal mid = W / 2;
    const qreal top = 10;
    const qreal bottom = H - 8;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 74, 128, 45));
    p.drawRoundedRect(QRectF(6, top + 4, W - 10, bottom - top), 6, 6);
    p.setPen(inkPen(1.2));
    p.setBrush(colour::lavender);
    p.drawRoundedRect(QRectF(3, top - 1, W - 6, bottom - top + 5), 6, 6);

    auto page = [&](bool left) {
        QPainterPath path;
        const qreal outer = left ? 7 : W - 7;
        path.moveTo(mid, top + 4);
        path.cubicTo(mid + (outer - mid) * 0.4, top - 2, outer - (outer - mid) * 0.1, top, outer, top + 1);
        path.lineTo(outer, bottom - 1);
        path.cubicTo(outer - (outer - mid) * 0.1, bottom - 2, mid + (outer - mid) * 0.4, bottom - 3, mid, bottom + 2);
        path.closeSubpath();
        return path;
    };
    p.setBrush(colour::paper);
    p.drawPath(page(true));
    p.drawPath(page(false));
    p.setPen(inkPen(1.0, colour::softInk));
    p.drawLine(QPointF(mid, top + 4), QPointF(mid, bottom + 2));

    // Left page: a few written lines and a tiny house, as if a visit had been noted.
    p.setPen(inkPen(0.6, colour::paperLine));
    for (qreal y = top + 14; y < bottom - 4; y += 8)
        p.drawLine(QPointF(12, y), QPointF(mid - 5, y));
    p.setPen(inkPen(0.9, colour::softInk));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row) {
        const qreal y = top + 12 + row * 8;
        QPainterPath scribble;
        scribble.moveTo(14, y);
        const qreal end = row == 3 ? 34 : mid - 9;
        for (qreal x = 14; x < end; x += 4)
            scribble.quadTo(x + 1, y - 2.2, x + 2, y - 0.4 - (int(x) % 3) * 0.3);
        p.drawPath(scribble);
    }
    drawHouse(p, 22, bottom - 6, 14, 11, {colour::pink, colour::rose, colour::door, false});
    p.setPen(inkPen(1.0, colour::rose));
    p.setBrush(Qt::NoBrush);
    QPainterPath heart;
    heart.moveTo(47, bottom - 8);
    heart.cubicTo(41, bottom - 13, 44, bottom - 18, 47, bottom - 14.5);
    heart.cubicTo(50, bottom - 18, 53, bottom - 13, 47, bottom - 8);
    p.setBrush(colour::pink);
    p.drawPath(heart);

    // Right page: a month grid with a few days circled for planned visits.
    const QRectF header(mid + 6, top + 5, W - mid - 14, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(colour::pink);
    p.drawRoundedRect(header, 2.5, 2.5);
    p.setPen(inkPen(1.2, colour::rose));
    p.drawLine(QPointF(header.center().x() - 8, header.center().y()),
               QPointF(header.center().x() + 8, header.center().y()));

    const qreal cellW = header.width() / 7.0;
    const qreal cellH = 9.0;
    const qreal gridTop = header.bottom() + 4;
    for (int col = 0; col < 7; ++col) {
        const QColor dayColour = col == 0 ? colour::rose : (col == 6 ? colour::softInk : colour::paperLine.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(dayColour);
        p.drawEllipse(QPointF(header.left() + cellW * (col + 0.5), gridTop + 1), 1.1, 1.1);
    }
    p.setPen(inkPen(0.6, colour::paperLine));
    for (int row = 0; row <= 5; ++row) {
        const qreal y = gridTop + 4 + row * cellH;
        p.drawLine(QPointF(header.left(), y), QPointF(header.right(), y));
    }
    for (int col = 0; col <= 7; ++col) {
        const qreal x = header.left() + col * cellW;
        p.drawLine(QPointF(x, gridTop + 4), QPointF(x, gridTop + 4 + 5 * cellH));
    }
    const std::array<QPoint, 4> marked{QPoint(2, 0), QPoint(5, 1), QPoint(3, 3), QPoint(1, 4)};
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const QPointF c(header.left() + cellW * (marked[i].x() + 0.5), gridTop + 4 + cellH * (marked[i].y() + 0.5));
        p.setPen(inkPen(1.0, i % 2 == 0 ? colour::rose : colour::teal));
        p.setBrush(i % 2 == 0 ? QColor(255, 206, 222, 160) : QColor(196, 238, 214, 180));
        p.drawEllipse(c, cellW * 0.44, cellW * 0.44);
    }

    p.setPen(inkPen(1.0, colour::softInk));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 5; ++i) {
        const qreal y = top + 12 + i * 14;
        p.drawArc(QRectF(mid - 3, y - 2, 6, 4), 0, 180 * 16);
    }
}

struct IconLook {
    QColor cover;
    QColor spine;
    QColor wall;
    QColor roof;
    QColor ribbon;
    bool smiling;
};

// The program's icon: a notebook whose cover shows a house, the place every visit begins.
void drawIcon(QPainter& p, const IconLook& look)
{
    const QRectF cover(11, 3, 48, 55);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(86, 74, 128, 50));
    p.drawRoundedRect(cover.translated(2, 3), 6, 6);

    const QPolygonF ribbon{QPointF(46, 55), QPointF(46, 63), QPointF(49.5, 60), QPointF(53, 63), QPointF(53, 55)};
    p.setPen(inkPen(1.4));
    p.setBrush(look.ribbon);
    p.drawPolygon(ribbon);

    QLinearGradient coverGradient(cover.topLeft(), cover.bottomRight());
    coverGradient.setColorAt(0, look.cover.lighter(108));
    coverGradient.setColorAt(1, look.cover.darker(104));
    p.setPen(Qt::NoPen);
    p.setBrush(coverGradient);
    p.drawRoundedRect(cover, 6, 6);

    QPainterPath spine;
    spine.addRoundedRect(QRectF(cover.left(), cover.top(), 11, cover.height()), 6, 6);
    spine.addRect(QRectF(cover.left() + 6, cover.top(), 5, cover.height()));
    spine.setFillRule(Qt::WindingFill);
    p.setBrush(look.spine);
    p.drawPath(spine.simplified());
    p.setPen(inkPen(2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cover, 6, 6);
    p.setPen(inkPen(1.2));
    p.drawLine(QPointF(cover.left() + 11, cover.top() + 1), QPointF(cover.left() + 11, cover.bottom() - 1));

    p.setPen(inkPen(2.4, QColor(150, 140, 180)));
    for (int i = 0; i < 4; ++i) {
        const qreal y = cover.top() + 9.5 + i * 12;
        p.drawLine(QPointF(cover.left() - 4, y), QPointF(cover.left() + 5, y));
    }

    const QRectF label(cover.left() + 16, cover.top() + 7, 27, 38);
    p.setPen(inkPen(1.3));
    p.setBrush(colour::paper);
    p.drawRoundedRect(label, 4, 4);

    const qreal baseY = label.bottom() - 5;
    const qreal houseW = 19;
    const qreal houseH = 15;
    const qreal houseX = label.center().x() - houseW / 2;
    const qreal mid = houseX + houseW / 2;
    p.setPen(inkPen(1.4));
    p.setBrush(look.wall);
    p.drawRect(QRectF(houseX, baseY - houseH, houseW, houseH));
    p.setBrush(look.roof);
    p.drawPolygon(QPolygonF{QPointF(houseX - 3, baseY - houseH + 0.5), QPointF(mid, baseY - houseH - 10),
                            QPointF(houseX + houseW + 3, baseY - houseH + 0.5)});
    const qreal doorH = look.smiling ? 6.5 : 8;
    p.setBrush(colour::door);
    p.drawRoundedRect(QRectF(mid - 2.7, baseY - doorH, 5.4, doorH), 1.5, 1.5);

    if (look.smiling) {
        // Closed happy eyes and a small smile, the windows turned into a face.
        p.setPen(inkPen(1.4));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(houseX + 2.2, baseY - houseH + 3, 4.4, 3.6), 20 * 16, 140 * 16);
        p.drawArc(QRectF(houseX + houseW - 6.6, baseY - houseH + 3, 4.4, 3.6), 20 * 16, 140 * 16);
        p.setPen(inkPen(1.2));
        p.drawArc(QRectF(mid - 2.4, baseY - houseH + 3.4, 4.8, 3.6), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour::blush);
        p.drawEllipse(QPointF(houseX + 3.6, baseY - 5), 2.0, 1.3);
        p.drawEllipse(QPointF(houseX + houseW - 3.6, baseY - 5), 2.0, 1.3);
    } else {
        p.setPen(inkPen(1.0));
        p.setBrush(colour::window);
        p.drawRect(QRectF(houseX + 2, baseY - houseH + 3, 4, 4));
        p.drawRect(QRectF(houseX + houseW - 6, baseY - houseH + 3, 4, 4));
    }
}

const IconLook& mainIconLook()
{
    static const IconLook look{colour::sky, colour::lavender, colour::pink, colour::rose, colour::butter, false};
    return look;
}

void drawFlower(QPainter& p)
{
    p.setPen(inkPen(1.4, QColor(120, 176, 136)));
    p.setBrush(colour::mint);
    QPainterPath stemLeaf;
    stemLeaf.moveTo(20, 38);
    stemLeaf.quadTo(26, 33, 30, 30);
    stemLeaf.quadTo(26, 36, 20, 38);
    p.drawPath(stemLeaf);
    p.drawLine(QPointF(20, 39), QPointF(20, 26));

    p.setPen(inkPen(1.3));
    p.setBrush(colour::pink);
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(20, 17);
        p.rotate(i * 72.0);
        p.drawEllipse(QRectF(-4.8, -14, 9.6, 11.5));
        p.restore();
    }
    p.setBrush(colour::butter);
    p.drawEllipse(QPointF(20, 17), 4.6, 4.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(18.6, 15.6), 1.3, 1.3);
}

void drawLeaf(QPainter& p)
{
    QPainterPath leaf;
    leaf.moveTo(8, 33);
    leaf.cubicTo(6, 16, 18, 6, 34, 6);
    leaf.cubicTo(35, 22, 24, 34, 8, 33);
    leaf.closeSubpath();
    QLinearGradient g(8, 33, 34, 6);
    g.setColorAt(0, QColor(170, 222, 184));
    g.setColorAt(1, colour::mint.lighter(106));
    p.setPen(inkPen(1.5, QColor(96, 156, 118)));
    p.setBrush(g);
    p.drawPath(leaf);

    p.setPen(inkPen(1.2, QColor(96, 156, 118)));
    p.setBrush(Qt::NoBrush);
    QPainterPath vein;
    vein.moveTo(5, 36);
    vein.quadTo(18, 24, 30, 10);
    p.drawPath(vein);
    p.drawLine(QPointF(15, 26.5), QPointF(14, 19));
    p.drawLine(QPointF(15, 26.5), QPointF(22, 27));
    p.drawLine(QPointF(21.5, 19.5), QPointF(21, 13));
    p.drawLine(QPointF(21.5, 19.5), QPointF(28, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QPointF(26, 11), 2.0, 1.2);
}

} // namespace

QImage cover1(const QSize& size)
{
    return paintStretched(size, QSizeF(250, 180), drawStreet);
}

QImage cover2(const QSize& size)
{
    return paintStretched(size, QSizeF(120, 90), drawOpenNotebook);
}

QPixmap help3(const QSize& size)
{
    return paintFitted(size, 64, [](QPainter& p) { drawIcon(p, mainIconLook()); });
}

QPixmap help4(const QSize& size)
{
    static const IconLook look{colour::mint, colour::teal.lighter(130), colour::peach, colour::coral, colour::pink,
                               true};
    return paintFitted(size, 64, [](QPainter& p) { drawIcon(p, look); });
}

QPixmap help5(const QSize& size)
{
    return paintFitted(size, 40, drawFlower);
}

QPixmap help6(const QSize& size)
{
    return paintFitted(size, 40, drawLeaf);
}

namespace {

// Draws the icon at the size asked for, when it is asked for: start-up draws none of it. Each
// size is drawn once: every window asks for several sizes each time it is opened.
class AppIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), QIcon::Normal, QIcon::Off));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        static QHash<QPair<int, int>, QPixmap> drawn; // pixmaps live on the UI thread alone
        const QPair<int, int> key(size.width(), size.height());
        auto it = drawn.constFind(key);
        if (it == drawn.constEnd())
            it = drawn.insert(key, help3(size));
        return *it;
    }
    QIconEngine* clone() const override { return new AppIconEngine; }
};

} // namespace

QIcon appIcon()
{
    return QIcon(new AppIconEngine);
}

} // namespace pictures
