#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Positions and sizes are given in twips; 15 twips make one device-independent pixel.
constexpr int twips(int t)
{
    // Round half away from zero, so that -7.5 and 7.5 pixels mirror each other.
    return t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15);
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

constexpr int pixelsToTwips(int px)
{
    return px * 15;
}
