#include "app/CoverPage.h"

#include "app/Pictures.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>

#include <future>

namespace {

const QColor kBackground(192, 192, 255);
const QColor kInk(86, 74, 128);
const QColor kLine(128, 112, 192);

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// A picture drawn on a thread of its own while the rest of the window is built and the fonts are
// loaded, and put on the screen with the first paint.
class PictureLabel final : public QLabel {
public:
    PictureLabel(QWidget* parent, QImage (*draw)(const QSize&), const QSize& size)
        : QLabel(parent), m_drawing(std::async(std::launch::async, draw, size))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_drawing.valid())
            m_picture = QPixmap::fromImage(m_drawing.get());
        QPainter p(this);
        const QRect at(QPoint(0, 0), m_picture.size() / m_picture.devicePixelRatio());
        p.drawPixmap(at.translated(rect().center() - at.center()), m_picture);
    }

private:
    std::future<QImage> m_drawing;
    QPixmap m_picture;
};

QLabel* makePicture(QWidget* parent, const char* name, const QRect& geometry, QImage (*draw)(const QSize&))
{
    auto* label = new PictureLabel(parent, draw, geometry.size());
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QFrame* makeLine(QWidget* parent, const char* name, QFrame::Shape shape, const QRect& geometry)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setGeometry(geometry);
    setTextColour(line, kLine);
    return line;
}

} // namespace

namespace {

// The rounded box behind the title, painted directly: a style sheet would cost start-up time.
class RoundedBox final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(128, 112, 192), 2));
        p.setBrush(QColor(250, 248, 255));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

} // namespace

CoverPage::CoverPage(QWidget* parent) : QWidget(parent)
{
    setFixedSize(twips(4215), twips(5895));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    // Created first so that the title labels stack above it.
    Shape1 = new RoundedBox(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(210, 165, 3795, 1110));

    Label2 = new QLabel(QStringLiteral("再訪問ノート"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(300, 240, 3615, 660));
    Label2->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label2->font();
    titleFont.setPointSize(22); // regular weight: a bold face would be a second font file at start-up
    Label2->setFont(titleFont);
    setTextColour(Label2, kInk);

    Subtitle = new QLabel(QStringLiteral("再訪問の計画と記録"), this);
    Subtitle->setObjectName(QStringLiteral("Subtitle"));
    Subtitle->setGeometry(twipsRect(300, 885, 3615, 300));
    Subtitle->setAlignment(Qt::AlignCenter);
    QFont subtitleFont = Subtitle->font();
    subtitleFont.setPointSize(9);
    Subtitle->setFont(subtitleFont);
    setTextColour(Subtitle, kLine);

    Image1 = makePicture(this, "Image1", twipsRect(240, 1410, 3735, 2700), pictures::cover1);

    Line1 = makeLine(this, "Line1", QFrame::HLine, twipsRect(240, 4215, 3735, 45));

    Image2 = makePicture(this, "Image2", twipsRect(300, 4380, 1800, 1350), pictures::cover2);

    Line12 = makeLine(this, "Line12", QFrame::VLine, twipsRect(2250, 4455, 45, 1200));

    Tagline = new QLabel(QStringLiteral("会えた日、\n話したこと、\n次の予定。"), this);
    Tagline->setObjectName(QStringLiteral("Tagline"));
    Tagline->setGeometry(twipsRect(2370, 4455, 1605, 1200));
    Tagline->setAlignment(Qt::AlignCenter);
    QFont taglineFont = Tagline->font();
    taglineFont.setPointSize(10);
    Tagline->setFont(taglineFont);
    setTextColour(Tagline, kInk);
}
