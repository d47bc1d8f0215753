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
    for (int i = 0; i < 3; ++i) {
        Label10[i] = new ClickableLabel(captions[i], this);
        Label10[i]->setObjectName(QStringLiteral("Label10_%1").arg(i));
        Label10[i]->setGeometry(rects[i]);
        Label10[i]->setTextColor(kBlue);
    }
    Label10[0]->setAlignment(Qt::AlignCenter);
    Label10[0]->setCursor(Qt::ArrowCursor);
    Label10[0]->setFocusPolicy(Qt::NoFocus); // the heading of the list, read but not pressed
    Label10[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setGeometry(twipsRect(120, 480, 3975, 2370));
    setTextColor(List3, kBlue);
    widgetstyle::limitShownText(List3);

    Label11 = new QLabel(QStringLiteral("先回の情報"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(twipsRect(1200, 3000, 1815, 255));
    Label11->setAlignment(Qt::AlignCenter);

    // The category's people, on paper or in a PDF file, beside the caption of the record box.
    Print = new PrintButton(this);
    Print->setObjectName(QStringLiteral("Print"));
    Print->setGeometry(twipsRect(3075, 2970, 1020, 300));
    Print->setAvailable([this] { return List3->count() > 0; });
    const auto listed = [this] {
        QStringList lines;
        for (int i = 0; i < List3->count(); ++i)
            lines << List3->item(i)->text();
        return lines;
    };
    connect(Print, &PrintButton::printChosen, this, [=, this] { emit sheetRequested(listed(), false); });
    connect(Print, &PrintButton::pdfChosen, this, [=, this] { emit sheetRequested(listed(), true); });

    Text4 = new QPlainTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    widgetstyle::letTabMoveOn(Text4);
    Text4->setGeometry(twipsRect(120, 3360, 3975, 1815));
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextColor(Text4, kBlue);
    setBackground(Text4, QColor(236, 207, 237));
    Text4->setAccessibleName(Label11->text());
    Text4->setAccessibleDescription(QStringLiteral("Enter キーかダブルクリックで、この人の記録を開きます"));
    Label11->setBuddy(Text4);

    const QStringList weekdays = {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                                  QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                                  QStringLiteral("土曜日")};
    for (int i = 0; i < 8; ++i) {
        Label17[i] = new QLabel(i < 7 ? QStringLiteral("0") : QStringLiteral("％"), this);
        Label17[i]->setObjectName(QStringLiteral("Label17_%1").arg(i));
        Label17[i]->setAlignment(Qt::AlignCenter);
        if (i < 7) {
            Label17[i]->setGeometry(twipsRect(360 + 480 * i, 5160, 495, 255));
            Label17[i]->setToolTip(weekdays[i]);
            m_weekdayNames[i] = weekdays[i];
        } else {
            Label17[i]->setGeometry(twipsRect(3780, 5205, 255, 255));
        }
        const QColor color = i == 0 ? QColor(255, 192, 192) : i < 6 ? QColor(255, 255, 192) : QColor(192, 192, 255);
        setBackground(Label17[i], color);
    }

    Text4->setReadOnly(true);
    clearFigures();
    resetCategoryTitle();

    setTabOrder(List3, Print);
    setTabOrder(Print, Text4);
    setTabOrder(Text4, Label10[1]);
    setTabOrder(Label10[1], Label10[2]);

    connect(Label10[1], &ClickableLabel::clicked, this, [this] { Label10_Click(1); });
    connect(Label10[2], &ClickableLabel::clicked, this, [this] { Label10_Click(2); });
    connect(List3, &QListWidget::currentRowChanged, this, [this] { List3_Click(); });
    Text4->viewport()->installEventFilter(this);
    Text4->installEventFilter(this);
}

bool AnalysisPage::eventFilter(QObject* watched, QEvent* event)
{
    // Text4_DblClick, or Enter in the box: the selected person's records open in the editor.
    const bool enter = watched == Text4 && event->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (enter || (watched == Text4->viewport() && event->type() == QEvent::MouseButtonDblClick)) {
        QListWidgetItem* item = List3->currentItem();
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
    Text4->setPlainText(widgetstyle::shownText(text, 10 * widgetstyle::kShownLineLength)
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void AnalysisPage::clearFigures()
{
    for (int i = 0; i < 7; ++i)
        setFigure(i, QStringLiteral("0"));
}

void AnalysisPage::setFigure(int weekday, const QString& figure)
{
    Label17[weekday]->setText(figure);
    // Read with its weekday and unit, as the eye takes them from the row: "日曜日 33％".
    Label17[weekday]->setAccessibleName(m_weekdayNames[weekday] + QLatin1Char(' ') + figure + Label17[7]->text());
}

void AnalysisPage::setTitle(qint16 category)
{
    static const std::array<QColor, 4> colors = {QColor(255, 0, 0), QColor(192, 64, 0), QColor(0, 0, 255),
                                                 QColor(0, 192, 0)};
    const std::optional<analysis::Category> shown = categoryOf(category);
    if (!shown)
        return;
    Label10[0]->setTextColor(colors[static_cast<std::size_t>(*shown)]);
    Label10[0]->setText(analysis::categoryTitle(*shown));
    nameByCategory(*shown);
}

void AnalysisPage::nameByCategory(analysis::Category shown)
{
    const int index = static_cast<int>(shown);
    List3->setAccessibleName(analysis::categoryTitle(shown));
    if (index > 0)
        Label10[1]->setAccessibleName(QStringLiteral("戻る：")
                                      + analysis::categoryTitle(static_cast<analysis::Category>(index - 1)));
    if (index < 3)
        Label10[2]->setAccessibleName(QStringLiteral("次へ：")
                                      + analysis::categoryTitle(static_cast<analysis::Category>(index + 1)));
}

QStringList AnalysisPage::FillContactList()
{
    List3->clear();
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
    widgetstyle::fillList(List3, lines);
    if (!lines.isEmpty())
        List3->setCurrentRow(0);
    return lines;
}

void AnalysisPage::showChanges()
{
    const std::optional<analysis::Category> category = categoryOf(m_state.pageCode);
    if (!category)
        return;
    const QListWidgetItem* before = List3->currentItem();
    const QString shownLine = before ? before->text() : QString();
    const QStringList lines = analysis::contactList(m_state.programFolder, m_state.personList, *category,
                                                    m_clock.today(), nullptr, nullptr, &m_firstLines, false);
    {
        const QSignalBlocker quiet(List3); // the person on show is read again below, once
        widgetstyle::refillList(List3, lines);
        if (!List3->currentItem() && !lines.isEmpty())
            List3->setCurrentRow(0);
    }
    const QListWidgetItem* now = List3->currentItem();
    const QString line = now ? now->text() : QString();
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, line);
    if (line != shownLine || (path && textfile::FileIdentity::of(*path) != m_shownFile))
        List3_Click();
}

void AnalysisPage::Label10_Click(int index)
{
    List3->clear();
    setRecordBox(QString());
    Label10[0]->setText(QString());
    clearFigures();
    qint16& code = m_state.pageCode;
    if (index == 1 && code > pagecode::AnalysisOver28Days && code <= pagecode::AnalysisWithin7Days) {
        --code;
        Label10[2]->show();
        if (code == pagecode::AnalysisOver28Days)
            Label10[1]->hide();
    } else if (index == 2 && code >= pagecode::AnalysisOver28Days && code < pagecode::AnalysisWithin7Days) {
        ++code;
        Label10[1]->show();
        if (code == pagecode::AnalysisWithin7Days)
            Label10[2]->hide();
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
        Label10_Click(1);
    else if (key == Qt::Key_Right && code >= pagecode::AnalysisOver28Days && code < pagecode::AnalysisWithin7Days)
        Label10_Click(2);
}

void AnalysisPage::List3_Click()
{
    clearFigures();
    QListWidgetItem* item = List3->currentItem();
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

QString AnalysisPage::BuildCategoryText(records::SummaryMemo* memo)
{
    QStringList listed;
    for (int row = 0; row < List3->count(); ++row)
        listed << List3->item(row)->text();
    const QString text = analysis::BuildCategoryText(m_state.programFolder, listed, memo);
    selectLastExported(listed);
    return text;
}

void AnalysisPage::selectLastExported(const QStringList& listed)
{
    // Selecting each person in turn for the text would leave the last dated one selected.
    for (qsizetype row = listed.size() - 1; row >= 0; --row) {
        if (analysis::isUndatedLine(listed.at(row)))
            continue;
        if (List3->currentRow() == row)
            List3_Click();
        else
            List3->setCurrentRow(int(row));
        break;
    }
}

void AnalysisPage::resetCategoryTitle()
{
    Label10[1]->hide();
    Label10[2]->show();
    Label10[0]->setTextColor(QColor(255, 0, 0));
    Label10[0]->setText(QStringLiteral("１ヶ月以上会えていない人"));
    nameByCategory(analysis::Category::Over28Days);
}

void AnalysisPage::enterPage()
{
    m_state.pageCode = pagecode::AnalysisOver28Days;
    Label10[2]->show();
    Label10[1]->hide();
    Label10[0]->setTextColor(QColor(255, 0, 0));
    setRecordBox(QString());
    clearFigures();
    m_createFailureShown = false;
    FillContactList();
    show();
    List3->setFocus();
}

bool AnalysisPage::leavePage()
{
    List3->clear();
    setRecordBox(QString());
    resetCategoryTitle();
    return true;
}
