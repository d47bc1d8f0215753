#include "analysis/AnalysisPage.h"

#include "notebook/AppState.h"
#include "notebook/DateText.h"
#include "notebook/PageCodes.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/PrintButton.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"
#include "records/RecordFile.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using widgetstyle::setBackground;
using widgetstyle::setTextColor;

namespace {
const QColor kPageColor(236, 207, 237);
const QColor kBlue(0, 0, 255);

// The analysis category that a page code 401..404 shows.
std::optional<analysis::Category> categoryOf(qint16 pageCode)
{
    if (pageCode < 401 || pageCode > 404)
        return std::nullopt;
    return static_cast<analysis::Category>(pageCode - 401);
}
} // namespace

AnalysisPage::AnalysisPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frame4"));
    widgetstyle::makePageFrame(this, kPageColor);

    const QStringList captions = {QStringLiteral("１ヶ月以上会えていない人"), QStringLiteral("＜＜戻る"),
                                  QStringLiteral("次へ＞＞")};
    const std::array<QRect, 3> rects = {twipsRect(360, 120, 3375, 255), twipsRect(240, 5520, 1575, 255),
                                        twipsRect(2400, 5520, 1695, 255)};
    std::array<ClickableLabel*, 3> label10; // 0 category title, 1 back, 2 next
    for (int i = 0; i < 3; ++i) {
        label10[i] = new ClickableLabel(captions[i], this);
        label10[i]->setObjectName(QStringLiteral("Label10_%1").arg(i));
        label10[i]->setGeometry(rects[i]);
        label10[i]->setTextColor(kBlue);
    }
    m_categoryTitle = label10[0];
    m_previousButton = label10[1];
    m_nextButton = label10[2];
    m_categoryTitle->setAlignment(Qt::AlignCenter);
    m_categoryTitle->setCursor(Qt::ArrowCursor);
    m_categoryTitle->setFocusPolicy(Qt::NoFocus); // the heading of the list, read but not pressed
    m_nextButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_categoryList = new QListWidget(this);
    m_categoryList->setObjectName(QStringLiteral("List3"));
    m_categoryList->setGeometry(twipsRect(120, 480, 3975, 2370));
    setTextColor(m_categoryList, kBlue);
    widgetstyle::limitShownText(m_categoryList);

    m_recordCaption = new QLabel(QStringLiteral("先回の情報"), this);
    m_recordCaption->setObjectName(QStringLiteral("Label11"));
    m_recordCaption->setGeometry(twipsRect(1200, 3000, 1815, 255));
    m_recordCaption->setAlignment(Qt::AlignCenter);

    // The category's people, on paper or in a PDF file, beside the caption of the record box.
    m_printButton = new PrintButton(this);
    m_printButton->setObjectName(QStringLiteral("Print"));
    m_printButton->setGeometry(twipsRect(3075, 2970, 1020, 300));
    m_printButton->setAvailable([this] { return m_categoryList->count() > 0; });
    const auto listed = [this] {
        QStringList lines;
        for (int i = 0; i < m_categoryList->count(); ++i)
            lines << m_categoryList->item(i)->text();
        return lines;
    };
    connect(m_printButton, &PrintButton::printChosen, this, [=, this] { emit sheetRequested(listed(), false); });
    connect(m_printButton, &PrintButton::pdfChosen, this, [=, this] { emit sheetRequested(listed(), true); });

    m_recordBox = new QPlainTextEdit(this);
    m_recordBox->setObjectName(QStringLiteral("Text4"));
    widgetstyle::letTabMoveOn(m_recordBox);
    m_recordBox->setGeometry(twipsRect(120, 3360, 3975, 1815));
    m_recordBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextColor(m_recordBox, kBlue);
    setBackground(m_recordBox, QColor(236, 207, 237));
    m_recordBox->setAccessibleName(m_recordCaption->text());
    m_recordBox->setAccessibleDescription(QStringLiteral("Enter キーかダブルクリックで、この人の記録を開きます"));
    m_recordCaption->setBuddy(m_recordBox);

    const QStringList weekdays = {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                                  QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                                  QStringLiteral("土曜日")};
    for (int i = 0; i < 8; ++i) {
        m_weekdayFigures[i] = new QLabel(i < 7 ? QStringLiteral("0") : QStringLiteral("％"), this);
        m_weekdayFigures[i]->setObjectName(QStringLiteral("Label17_%1").arg(i));
        m_weekdayFigures[i]->setAlignment(Qt::AlignCenter);
        if (i < 7) {
            m_weekdayFigures[i]->setGeometry(twipsRect(360 + 480 * i, 5160, 495, 255));
            m_weekdayFigures[i]->setToolTip(weekdays[i]);
            m_weekdayNames[i] = weekdays[i];
        } else {
            m_weekdayFigures[i]->setGeometry(twipsRect(3780, 5205, 255, 255));
        }
        const QColor color = i == 0 ? QColor(255, 192, 192) : i < 6 ? QColor(255, 255, 192) : QColor(192, 192, 255);
        setBackground(m_weekdayFigures[i], color);
    }

    m_recordBox->setReadOnly(true);
    clearFigures();
    resetCategoryTitle();

    setTabOrder(m_categoryList, m_printButton);
    setTabOrder(m_printButton, m_recordBox);
    setTabOrder(m_recordBox, m_previousButton);
    setTabOrder(m_previousButton, m_nextButton);

    connect(m_previousButton, &ClickableLabel::clicked, this, &AnalysisPage::previousCategory);
    connect(m_nextButton, &ClickableLabel::clicked, this, &AnalysisPage::nextCategory);
    connect(m_categoryList, &QListWidget::currentRowChanged, this, [this] { List3_Click(); });
    m_recordBox->viewport()->installEventFilter(this);
    m_recordBox->installEventFilter(this);
}

bool AnalysisPage::eventFilter(QObject* watched, QEvent* event)
{
    // Text4_DblClick, or Enter in the box: the selected person's records open in the editor.
    const bool enter = watched == m_recordBox && event->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (enter || (watched == m_recordBox->viewport() && event->type() == QEvent::MouseButtonDblClick)) {
        QListWidgetItem* item = m_categoryList->currentItem();
        if (item && !item->text().isEmpty())
            emit openRecordsRequested(item->text());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysisPage::setRecordBox(const QString& text)
{
    m_recordBoxText = text;
    // The box is a preview: a damaged file's first record can run to megabytes.
    m_recordBox->setPlainText(widgetstyle::shownText(text, 10 * widgetstyle::kShownLineLength)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void AnalysisPage::clearFigures()
{
    for (int i = 0; i < 7; ++i)
        setFigure(i, QStringLiteral("0"));
}

void AnalysisPage::setFigure(int weekday, const QString& figure)
{
    m_weekdayFigures[weekday]->setText(figure);
    // Read with its weekday and unit, as the eye takes them from the row: "日曜日 33％".
    m_weekdayFigures[weekday]->setAccessibleName(m_weekdayNames[weekday] + QLatin1Char(' ') + figure
                                                 + m_weekdayFigures[7]->text());
}

void AnalysisPage::setTitle(qint16 category)
{
    static const std::array<QColor, 4> colors = {QColor(255, 0, 0), QColor(192, 64, 0), QColor(0, 0, 255),
                                                 QColor(0, 192, 0)};
    const std::optional<analysis::Category> shown = categoryOf(category);
    if (!shown)
        return;
    m_categoryTitle->setTextColor(colors[static_cast<std::size_t>(*shown)]);
    m_categoryTitle->setText(analysis::categoryTitle(*shown));
    nameByCategory(*shown);
}

void AnalysisPage::nameByCategory(analysis::Category shown)
{
    const int index = static_cast<int>(shown);
    m_categoryList->setAccessibleName(analysis::categoryTitle(shown));
    if (index > 0)
        m_previousButton->setAccessibleName(QStringLiteral("戻る：")
                                            + analysis::categoryTitle(static_cast<analysis::Category>(index - 1)));
    if (index < 3)
        m_nextButton->setAccessibleName(QStringLiteral("次へ：")
                                        + analysis::categoryTitle(static_cast<analysis::Category>(index + 1)));
}

QStringList AnalysisPage::FillContactList()
{
    m_categoryList->clear();
    const QStringList lines = contactLines();
    widgetstyle::fillList(m_categoryList, lines);
    if (!lines.isEmpty())
        m_categoryList->setCurrentRow(0);
    return lines;
}

QStringList AnalysisPage::contactLines()
{
    if ((m_state.personList.isEmpty() || m_state.personList.first().isEmpty()) && loadPersonRegistry)
        loadPersonRegistry();
    const QDate today = m_clock.today();
    QList<textfile::WriteResult> failures;
    bool reached = false;
    const std::optional<analysis::Category> category = categoryOf(m_state.pageCode);
    const QStringList lines = category ? analysis::contactList(m_state.programFolder, m_state.personList, *category,
                                                               today, &failures, &reached, &m_firstLines)
                                       : QStringList();
    if (reached) {
        // Looking at the records puts the calendar and the entry page back on today.
        m_state.calendarDate = today;
        m_state.entryDate = datetext::format(today);
    }
    if (!failures.isEmpty() && !m_createFailureShown) {
        m_createFailureShown = true;
        reportWriteResult(m_dialogs, failures.first());
    }
    return lines;
}

void AnalysisPage::showChanges()
{
    const std::optional<analysis::Category> category = categoryOf(m_state.pageCode);
    if (!category)
        return;
    const QListWidgetItem* before = m_categoryList->currentItem();
    const QString shownLine = before ? before->text() : QString();
    const QStringList lines = analysis::contactList(m_state.programFolder, m_state.personList, *category,
                                                    m_clock.today(), nullptr, nullptr, &m_firstLines, false);
    {
        const QSignalBlocker quiet(m_categoryList); // the person on show is read again below, once
        widgetstyle::refillList(m_categoryList, lines);
        if (!m_categoryList->currentItem() && !lines.isEmpty())
            m_categoryList->setCurrentRow(0);
    }
    const QListWidgetItem* now = m_categoryList->currentItem();
    const QString line = now ? now->text() : QString();
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, line);
    if (line != shownLine || (path && textfile::FileIdentity::of(*path) != m_shownFile))
        List3_Click();
}

void AnalysisPage::previousCategory()
{
    turnCategory(-1);
}

void AnalysisPage::nextCategory()
{
    turnCategory(1);
}

void AnalysisPage::turnCategory(int step)
{
    m_categoryList->clear();
    setRecordBox(QString());
    m_categoryTitle->setText(QString());
    clearFigures();
    qint16& code = m_state.pageCode;
    if (step < 0 && code > pagecode::AnalysisOver28Days && code <= pagecode::AnalysisWithin7Days) {
        --code;
        m_nextButton->show();
        if (code == pagecode::AnalysisOver28Days)
            m_previousButton->hide();
    } else if (step > 0 && code >= pagecode::AnalysisOver28Days && code < pagecode::AnalysisWithin7Days) {
        ++code;
        m_previousButton->show();
        if (code == pagecode::AnalysisWithin7Days)
            m_nextButton->hide();
    } else {
        return;
    }
    setTitle(code);
    FillContactList();
}

void AnalysisPage::keyReleased(int key)
{
    const qint16 code = m_state.pageCode;
    if (key == Qt::Key_Left && code > pagecode::AnalysisOver28Days && code <= pagecode::AnalysisWithin7Days)
        previousCategory();
    else if (key == Qt::Key_Right && code >= pagecode::AnalysisOver28Days && code < pagecode::AnalysisWithin7Days)
        nextCategory();
}

void AnalysisPage::List3_Click()
{
    clearFigures();
    QListWidgetItem* item = m_categoryList->currentItem();
    const QString line = item ? item->text() : QString();
    if (line.isEmpty())
        return;
    const QString heading = QStringLiteral("＜") + line + QStringLiteral("＞\r\n");
    if (analysis::isUndatedLine(line)) {
        setRecordBox(heading + QStringLiteral("[情報がないか、日付が解読できません]"));
        return;
    }
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, line);
    m_shownFile = path ? textfile::FileIdentity::of(*path) : std::nullopt;
    const std::optional<analysis::RecordSummary> summary = path ? analysis::CountWeekdays(*path) : std::nullopt;
    if (!summary)
        return; // the box keeps what it showed
    setRecordBox(heading + summary->firstRecord);
    ShowWeekdayLikelihood(summary->weekdays);
}

void AnalysisPage::ShowWeekdayLikelihood(const analysis::WeekdayCounts& counts)
{
    if (counts.total == 0)
        return;
    const std::array<int, 7> figures = analysis::percentages(counts);
    for (int k = 0; k < 7; ++k)
        setFigure(k, QString::number(figures[k]));
}

void AnalysisPage::selectLastExported(const QStringList& listed)
{
    // Selecting each person in turn for the text would leave the last dated one selected.
    for (qsizetype row = listed.size() - 1; row >= 0; --row) {
        if (analysis::isUndatedLine(listed.at(row)))
            continue;
        if (m_categoryList->currentRow() == row)
            List3_Click();
        else
            m_categoryList->setCurrentRow(int(row));
        break;
    }
}

void AnalysisPage::resetCategoryTitle()
{
    m_previousButton->hide();
    m_nextButton->show();
    m_categoryTitle->setTextColor(QColor(255, 0, 0));
    m_categoryTitle->setText(QStringLiteral("１ヶ月以上会えていない人"));
    nameByCategory(analysis::Category::Over28Days);
}

void AnalysisPage::enterPage()
{
    m_state.pageCode = pagecode::AnalysisOver28Days;
    m_nextButton->show();
    m_previousButton->hide();
    m_categoryTitle->setTextColor(QColor(255, 0, 0));
    setRecordBox(QString());
    clearFigures();
    m_createFailureShown = false;
    FillContactList();
    show();
    m_categoryList->setFocus();
}

bool AnalysisPage::leavePage()
{
    m_categoryList->clear();
    setRecordBox(QString());
    resetCategoryTitle();
    return true;
}
