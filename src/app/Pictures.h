#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

// Every picture of the program is drawn here in code, so the program ships no image files.
namespace pictures {

// The cover page's pictures are images, drawn while the window is still being built.
QImage cover1(const QSize& size); // cover page main picture: a street of small houses
QImage cover2(const QSize& size); // cover page second picture: an open notebook with a calendar page
QPixmap help3(const QSize& size); // version page picture: the program's icon
QPixmap help4(const QSize& size); // the same icon smiling, shown in place of help3 when clicked
QPixmap help5(const QSize& size); // small decoration: a flower
QPixmap help6(const QSize& size); // small decoration: a leaf
QIcon appIcon();                  // window icon, the same motif as help3

} // namespace pictures
