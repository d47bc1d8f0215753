#include "app/CoverPage.h"

#include "app/Pictures.h"
#include "conflicts/ConflictNotice.h"
#include "notebook/DateText.h"
#include "platform/Clock.h"
#include "platform/Twips.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <future>

// Seen from outside when enabled, so that two windows on two computers can be watched.
Q_LOGGING_CATEGORY(lcRefresh, "revisit.refresh", QtWarningMsg)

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

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(true); // Enter presses it, as Space does
    return button;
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

CoverPage::CoverPage(const QString& programFolder, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_cache(programFolder)
{
    setFixedSize(twips(4215), twips(5895));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    // Created first so that the title labels stack above it.
    m_titleBox = new RoundedBox(this);
    m_titleBox->setObjectName(QStringLiteral("Shape1"));
    m_titleBox->setGeometry(twipsRect(210, 165, 3795, 1110));

    m_title = new QLabel(QStringLiteral("再訪問ノート"), this);
    m_title->setObjectName(QStringLiteral("Label2"));
    m_title->setGeometry(twipsRect(300, 240, 3615, 660));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(22); // regular weight: a bold face would be a second font file at start-up
    m_title->setFont(titleFont);
    setTextColour(m_title, kInk);

    m_subtitle = new QLabel(QStringLiteral("再訪問の計画と記録"), this);
    m_subtitle->setObjectName(QStringLiteral("Subtitle"));
    m_subtitle->setGeometry(twipsRect(300, 885, 3615, 300));
    m_subtitle->setAlignment(Qt::AlignCenter);
    QFont subtitleFont = m_subtitle->font();
    subtitleFont.setPointSize(9);
    m_subtitle->setFont(subtitleFont);
    setTextColour(m_subtitle, kLine);

    // The street keeps its proportions (250 by 180) above the summary.
    m_picture = makePicture(this, "Image1", twipsRect(857, 1365, 2500, 1800), pictures::cover1);

    m_line = makeLine(this, "Line1", QFrame::HLine, twipsRect(240, 3225, 3735, 45));

    // Made in reading order, which is the order of Tab: the notice under the title, the counts,
    // the buttons at the foot. It lies over the picture.
    m_conflictNotice = new ConflictNotice(programFolder, this);
    m_conflictNotice->setGeometry(twipsRect(240, 1335, 3735, 360));
    connect(m_conflictNotice, &QPushButton::clicked, this, &CoverPage::conflictsRequested);

    m_todayDate = new QLabel(this);
    m_todayDate->setObjectName(QStringLiteral("TodayDate"));
    m_todayDate->setGeometry(twipsRect(240, 3315, 3735, 345));
    m_todayDate->setAlignment(Qt::AlignCenter);
    QFont dateFont = m_todayDate->font();
    dateFont.setPointSize(11);
    m_todayDate->setFont(dateFont);
    setTextColour(m_todayDate, kInk);

    for (int i = 0; i < 4; ++i) {
        const int top = 3705 + 360 * i;
        m_countCaptions[i] = new QLabel(this);
        m_countCaptions[i]->setObjectName(QStringLiteral("CountCaption_%1").arg(i));
        m_countCaptions[i]->setGeometry(twipsRect(300, top, 2805, 330));
        setTextColour(m_countCaptions[i], kInk);
        m_countButtons[i] = makeButton(this, "", QString(), twipsRect(3135, top, 840, 330));
        m_countButtons[i]->setObjectName(QStringLiteral("CountButton_%1").arg(i));
        m_countCaptions[i]->setBuddy(m_countButtons[i]);
        connect(m_countButtons[i], &QPushButton::clicked, this, [this, i] { openList(i); });
    }
    m_countCaptions[0]->setText(QStringLiteral("１ヶ月以上会えていない人"));
    m_countCaptions[2]->setText(QStringLiteral("まだ記録のない人"));
    m_countCaptions[3]->setText(QStringLiteral("予定（今日より先の記録）"));

    m_tableButton = makeButton(this, "TableButton", QStringLiteral("会える時間帯…"), twipsRect(240, 5235, 1500, 420));
    m_searchButton = makeButton(this, "SearchButton", QStringLiteral("検索…"), twipsRect(1830, 5235, 1020, 420));
    m_backupsButton = makeButton(this, "BackupsButton", QStringLiteral("控え…"), twipsRect(2955, 5235, 1020, 420));
    connect(m_tableButton, &QPushButton::clicked, this, &CoverPage::openTable);
    connect(m_searchButton, &QPushButton::clicked, this, &CoverPage::searchRequested);
    connect(m_backupsButton, &QPushButton::clicked, this, &CoverPage::backupsRequested);

    for (int i = 0; i < 4; ++i)
        showCount(i, QStringLiteral("－"), false);
}

void CoverPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Counting reads every record file the first time: the start-up frame goes out before it.
    if (m_waitingForFirstFrame)
        m_countAfterPaint = true;
    else
        refreshSummary();
}

void CoverPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    m_waitingForFirstFrame = false;
    if (m_countAfterPaint) {
        m_countAfterPaint = false;
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                refreshSummary();
        });
    }
}

namespace {

// Changed record files up to this size in all are read at once, within the frame of the showing.
constexpr qint64 kReadAtOnceBytes = 2 * 1024 * 1024;

qint64 sizeOf(const QList<today::FileToRead>& files)
{
    qint64 size = 0;
    for (const today::FileToRead& file : files)
        size += file.identity.size;
    return size;
}

} // namespace

void CoverPage::refreshSummary()
{
    if (m_reader.busy())
        return; // the count under way looks at the files again when it lands
    const QList<today::FileToRead> changed = m_cache.changedFiles();
    if (!changed.isEmpty() && (m_summaryCount == 0 || sizeOf(changed) > kReadAtOnceBytes)) {
        showCounting();
        m_filesRead += int(changed.size());
        m_reader.read(changed, [this](const QList<today::FileRead>& read) {
            m_cache.absorb(read);
            refreshSummary();
        });
        return;
    }
    m_filesRead += int(changed.size());
    m_cache.absorb(today::readRecordFiles(changed));
    const bool same = m_cache.generation() == m_countedGeneration && m_clock.today() == m_countedDay;
    if (m_summaryCount > 0 && same && !m_showingCounting)
        return;
    showSummary();
}

void CoverPage::lookForChanges()
{
    if (m_summaryCount == 0)
        return; // the first count is on its way
    if (isVisible() || (m_listWindow && m_listWindow->isVisible()))
        refreshSummary(); // else counted when the page is shown again
    if (m_tableWindow && m_tableWindow->isVisible())
        m_tableWindow->readAgainIfChanged();
}

bool CoverPage::showsFigures() const
{
    return isVisible() || (m_tableWindow && m_tableWindow->isVisible()) || (m_listWindow && m_listWindow->isVisible());
}

void CoverPage::showToday()
{
    const QDate today = m_clock.today();
    const int weekday = datetext::weekdayNumber(today);
    m_todayDate->setText(
        QStringLiteral("今日　%1（%2）").arg(datetext::format(today), datetext::weekdayCharacter(weekday)));
    m_countCaptions[1]->setText(QStringLiteral("%1曜日によく会える人").arg(datetext::weekdayCharacter(weekday)));
}

void CoverPage::showCounting()
{
    m_showingCounting = true;
    showToday();
    for (int i = 0; i < 4; ++i)
        showCount(i, QStringLiteral("－"), false);
}

void CoverPage::showCount(int index, const QString& count, bool enabled)
{
    m_countButtons[index]->setText(count);
    m_countButtons[index]->setEnabled(enabled);
    // Named by what it counts, as it reads on the page: "１ヶ月以上会えていない人 3人".
    m_countButtons[index]->setAccessibleName(m_countCaptions[index]->text() + QLatin1Char(' ') + count);
}

void CoverPage::showSummary()
{
    showToday();
    m_summary = today::summarizeToday(m_cache.peopleAsRead(), m_clock.today());
    const std::array<const QList<today::ListedPerson>*, 4> lists = {&m_summary.longUnmet, &m_summary.todaysWeekday,
                                                                    &m_summary.neverVisited, &m_summary.planned};
    for (int i = 0; i < 4; ++i)
        showCount(i, QStringLiteral("%1人").arg(lists[i]->size()), !lists[i]->isEmpty());
    m_countedGeneration = m_cache.generation();
    m_countedDay = m_clock.today();
    m_showingCounting = false;
    ++m_summaryCount;
    qCInfo(lcRefresh, "cover counted: long=%d weekday=%d never=%d planned=%d", int(m_summary.longUnmet.size()),
           int(m_summary.todaysWeekday.size()), int(m_summary.neverVisited.size()), int(m_summary.planned.size()));
    if (m_listWindow && m_listWindow->isVisible())
        showList(m_listShown, false);
}

void CoverPage::showList(int index, bool opening)
{
    const auto show = [&](const QString& title, const QList<today::ListedPerson>& people, const QString& dateHeader) {
        if (opening)
            m_listWindow->showPeople(title, people, dateHeader);
        else
            m_listWindow->updatePeople(title, people); // where the user is in the list stays
    };
    switch (index) {
    case 0: show(m_countCaptions[0]->text(), m_summary.longUnmet, QStringLiteral("最後に会った日")); break;
    case 1: show(m_countCaptions[1]->text(), m_summary.todaysWeekday, QStringLiteral("最後に会った日")); break;
    case 2: show(m_countCaptions[2]->text(), m_summary.neverVisited, QString()); break;
    case 3: show(QStringLiteral("予定のある人"), m_summary.planned, QStringLiteral("次の予定日")); break;
    default: break;
    }
}

void CoverPage::openList(int index)
{
    if (index < 0 || index > 3)
        return;
    if (!m_listWindow) {
        m_listWindow = new PersonListWindow(this);
        connect(m_listWindow, &PersonListWindow::personChosen, this, &CoverPage::personChosen);
        connect(m_listWindow, &PersonListWindow::sheetRequested, this, &CoverPage::sheetRequested);
    }
    m_listShown = index;
    showList(index, true);
    m_listWindow->show();
    m_listWindow->raise();
    m_listWindow->activateWindow();
}

void CoverPage::openTable()
{
    m_reader.finish(); // its files, once taken in, need not be read again by the table
    if (!m_tableWindow) {
        m_tableWindow = new WhenAtHomeWindow(m_cache, m_clock, this);
        connect(m_tableWindow, &WhenAtHomeWindow::personChosen, this, &CoverPage::personChosen);
        connect(m_tableWindow, &WhenAtHomeWindow::sheetRequested, this, &CoverPage::sheetRequested);
    }
    m_tableWindow->refresh();
    m_tableWindow->show();
    m_tableWindow->raise();
    m_tableWindow->activateWindow();
}

void CoverPage::recountConflicts()
{
    m_conflictNotice->recount();
}

void CoverPage::watchForConflicts()
{
    m_conflictNotice->startWatching();
}
