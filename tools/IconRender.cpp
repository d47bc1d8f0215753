// Draws the program's icon with its own drawing code and saves it as PNG, one file per size asked for.
#include "app/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>

// Usage: revisit_icon_render <size> <file.png> [<size> <file.png> ...]
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: revisit_icon_render <size> <file.png> [<size> <file.png> ...]\n");
        return 2;
    }
    for (qsizetype i = 0; i < args.size(); i += 2) {
        bool ok = false;
        const int side = args[i].toInt(&ok);
        const QString path = args[i + 1];
        if (!ok || side <= 0) {
            std::fprintf(stderr, "revisit_icon_render: not a size: %s\n", qPrintable(args[i]));
            return 2;
        }
        // A scaled screen would hand back a pixmap of another pixel size; the file must be exactly side x side.
        QImage image = pictures::help3(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        image.setDevicePixelRatio(1.0);
        if (image.size() != QSize(side, side)) {
            std::fprintf(stderr, "revisit_icon_render: drew %dx%d instead of %dx%d\n", image.width(), image.height(),
                         side, side);
            return 1;
        }
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "revisit_icon_render: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
