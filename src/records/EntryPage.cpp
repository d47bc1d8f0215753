#include "records/EntryPage.h"

#include "records/BackgroundWork.h"
#include "records/ChangedElsewhere.h"

#include "calendar/MonthCalendar.h"
#include "notebook/AppState.h"
#include "notebook/DateText.h"
#include "notebook/PageCodes.h"
#include "platform/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/CoveredFocus.h"
#include "platform/Dialogs.h"
#include "platform/PrintButton.h"
#include "platform/Twips.h"
#include "platform/TwipsCanvas.h"
#include "platform/WidgetStyle.h"

#include <QAccessible>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

using widgetstyle::setBackground;
using widgetstyle::setTextColor;

namespace {
const QColor kPageColor(219, 249, 233);
}

EntryPage::EntryPage(AppState& state, const Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frame2"));
    widgetstyle::makePageFrame(this, kPageColor);

    m_personList = new QListWidget(this);
    m_personList->setObjectName(QStringLiteral("List1"));
    m_personList->setGeometry(twipsRect(120, 480, 3975, 5100));
    m_personList->setAccessibleName(QStringLiteral("記入したい人"));
    widgetstyle::limitShownText(m_personList);

    const QStringList label4Captions = {QStringLiteral("記入したい人を選択してください"), QStringLiteral("＜＜選択へ"),
                                        QStringLiteral("次へ＞＞")};
    const std::array<QRect, 3> label4Rects = {twipsRect(120, 120, 3975, 255), twipsRect(240, 5520, 1335, 255),
                                              twipsRect(2760, 5520, 1335, 255)};
    for (int i = 0; i < 3; ++i) {
        m_stepLabels[i] = new ClickableLabel(label4Captions[i], this);
        m_stepLabels[i]->setObjectName(QStringLiteral("Label4_%1").arg(i));
        m_stepLabels[i]->setGeometry(label4Rects[i]);
        m_stepLabels[i]->setTextColor(QColor(0, 0, 255));
    }
    m_stepLabels[0]->setCursor(Qt::ArrowCursor);
    m_stepLabels[0]->setFocusPolicy(Qt::NoFocus); // a heading, not a button
    m_stepLabels[1]->hide();

    const QStringList label5Captions = {QStringLiteral("日付"), QStringLiteral("時間"),
                                        QStringLiteral("お話ししたこと"), QStringLiteral("目標"),
                                        QStringLiteral("予定")};
    const std::array<QRect, 5> label5Rects = {twipsRect(120, 600, 690, 255), twipsRect(120, 960, 690, 255),
                                              twipsRect(240, 1365, 2000, 255), twipsRect(120, 4560, 690, 255),
                                              twipsRect(120, 4920, 690, 255)};
    for (int i = 0; i < 5; ++i) {
        m_entryCaptions[i] = new QLabel(label5Captions[i], this);
        m_entryCaptions[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        m_entryCaptions[i]->setGeometry(label5Rects[i]);
    }

    const std::array<QRect, 5> boxRects = {twipsRect(840, 600, 2535, 270), twipsRect(840, 960, 2535, 270),
                                           twipsRect(240, 1680, 3735, 2655), twipsRect(840, 4560, 2535, 270),
                                           twipsRect(840, 4920, 2535, 270)};
    for (int i = 0; i < 5; ++i) {
        QWidget* box = i == 2 ? static_cast<QWidget*>(new QPlainTextEdit(this)) : new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setGeometry(boxRects[i]);
        m_entryBoxes[i] = box;
        m_entryCaptions[i]->setBuddy(box); // the box is named by its caption
    }
    dateBox()->setReadOnly(true);
    for (int i : {1, 3, 4})
        widgetstyle::keepOnOneLine(static_cast<QLineEdit*>(m_entryBoxes[i]));
    setTextColor(m_entryBoxes[0], QColor(0, 128, 0));
    for (int i : {2, 3, 4})
        setTextColor(m_entryBoxes[i], QColor(0, 0, 255));
    talkBox()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    widgetstyle::letTabMoveOn(talkBox());

    const QStringList tips = {QStringLiteral("カレンダーの表示"), QStringLiteral("時間入力リストの表示"),
                              QStringLiteral("お話内容リストの表示"), QStringLiteral("目標リストの表示"),
                              QStringLiteral("予定リストの表示")};
    const std::array<int, 5> buttonTops = {600, 960, 1365, 4560, 4920};
    const std::array<int, 5> scrollerLefts = {3360, 3360, 3375, 3360, 3360};
    const QStringList scrollerNames = {QStringLiteral("日付を一日ずらす"), QStringLiteral("時間を順に選ぶ"),
                                       QStringLiteral("お話ししたこと"), QStringLiteral("目標を順に選ぶ"),
                                       QStringLiteral("予定を順に選ぶ")};
    for (int i = 0; i < 5; ++i) {
        m_listButtons[i] = new QPushButton(QStringLiteral("・・・"), this);
        m_listButtons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_listButtons[i]->setToolTip(tips[i]);
        m_listButtons[i]->setGeometry(twipsRect(3480, buttonTops[i], 495, 255));
        m_listButtons[i]->setAccessibleName(tips[i]);
        // Reached by Tab, pressed by Space or Enter; a click leaves the keyboard where it was.
        m_listButtons[i]->setFocusPolicy(Qt::TabFocus);
        m_listButtons[i]->setAutoDefault(true);

        m_scrollers[i] = new QScrollBar(Qt::Vertical, this);
        m_scrollers[i]->setObjectName(QStringLiteral("VScroll%1").arg(i + 1));
        m_scrollers[i]->setGeometry(twipsRect(scrollerLefts[i], buttonTops[i], 135, 255));
        m_scrollers[i]->setRange(-1, 1);
        m_scrollers[i]->setSingleStep(1);
        m_scrollers[i]->setPageStep(1);
        m_scrollers[i]->setValue(0);
        m_scrollers[i]->setFocusPolicy(Qt::StrongFocus);
        m_scrollers[i]->setAccessibleName(scrollerNames[i]);
        m_scrollers[i]->installEventFilter(this);
        connect(m_scrollers[i], &QScrollBar::valueChanged, this, [this, i](int value) { scrollerChanged(i, value); });
        connect(m_listButtons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    for (QWidget* box : m_entryBoxes)
        box->installEventFilter(this);

    m_calendarCanvas = new TwipsCanvas(this);
    m_calendarCanvas->setObjectName(QStringLiteral("Picture1"));
    m_calendarCanvas->setBackground(kPageColor);
    m_calendarCanvas->move(twips(1080), twips(840));
    m_calendarCanvas->setTwipsSize(2175, 1455);
    m_calendarCanvas->setAccessibleName(QStringLiteral("カレンダー"));
    m_calendarCanvas->setFocusPolicy(Qt::TabFocus); // the arrows walk its days
    m_calendarCanvas->hide();
    m_calendar = std::make_unique<MonthCalendar>(m_state, dateBox());
    connect(m_calendarCanvas, &TwipsCanvas::mouseDown, this, [this](Qt::MouseButton, float x, float y) {
        const bool hadKeyboard = m_calendarCanvas->hasFocus();
        m_calendar->GetDay(x, y);
        if (hadKeyboard)
            focusScroller(0); // the keyboard goes back to the date it set, not on to the next box
        m_calendarCanvas->hide();
    });

    m_timeChart = new TwipsCanvas(this);
    m_timeChart->setObjectName(QStringLiteral("Picture2"));
    m_timeChart->setBackground(kPageColor);
    m_timeChart->move(twips(840), twips(1200));
    m_timeChart->setTwipsSize(2535, 3200);
    m_timeChart->setAccessibleName(QStringLiteral("時間入力リスト"));
    m_timeChart->setFocusPolicy(Qt::TabFocus);
    m_timeChart->hide();
    connect(m_timeChart, &TwipsCanvas::mouseDown, this,
            [this](Qt::MouseButton, float, float y) { Picture2_MouseDown(y); });

    m_pickList = new QListWidget(this);
    m_pickList->setObjectName(QStringLiteral("List5"));
    m_pickList->setFocusPolicy(Qt::TabFocus); // a click leaves the focus where it was
    m_pickList->installEventFilter(this);
    setBackground(m_pickList, kPageColor);
    setTextColor(m_pickList, QColor(0, 128, 0));
    m_pickList->hide();
    connect(m_pickList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List5_Click(item->text()); });

    m_recordEditor = new QPlainTextEdit(this);
    m_recordEditor->setObjectName(QStringLiteral("Text2"));
    m_recordEditor->setGeometry(twipsRect(120, 360, 3975, 5055));
    m_recordEditor->setAccessibleName(QStringLiteral("これまでの記録"));
    m_recordEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    widgetstyle::letTabMoveOn(m_recordEditor);
    setTextColor(m_recordEditor, QColor(0, 0, 192));
    setBackground(m_recordEditor, Qt::white);
    m_recordEditor->hide();

    m_changedNote = new QLabel(this);
    m_changedNote->setObjectName(QStringLiteral("ChangedNote"));
    m_changedNote->setGeometry(twipsRect(120, 360, 3975, 540));
    m_changedNote->setWordWrap(true);
    m_changedNote->setAutoFillBackground(true);
    setBackground(m_changedNote, QColor(255, 255, 192));
    setTextColor(m_changedNote, QColor(192, 0, 0));
    m_changedNote->hide();

    const QStringList sizeCaptions = {QStringLiteral("＋"), QStringLiteral("○"), QStringLiteral("－")};
    const QStringList sizeTips = {QStringLiteral("テキスト欄の文字の拡大"), QStringLiteral("標準の文字の大きさに戻す"),
                                  QStringLiteral("テキスト欄の文字の縮小")};
    const std::array<int, 3> sizeLefts = {1680, 2040, 2280};
    const std::array<int, 3> sizeWidths = {375, 255, 375};
    for (int i = 0; i < 3; ++i) {
        m_textSizeButtons[i] = new ClickableLabel(sizeCaptions[i], this);
        m_textSizeButtons[i]->setObjectName(QStringLiteral("Label6_%1").arg(i));
        m_textSizeButtons[i]->setToolTip(sizeTips[i]);
        m_textSizeButtons[i]->setAccessibleName(sizeTips[i]);
        m_textSizeButtons[i]->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard in the text it sizes
        m_textSizeButtons[i]->setAlignment(Qt::AlignCenter);
        m_textSizeButtons[i]->setGeometry(twipsRect(sizeLefts[i], 5520, sizeWidths[i], 255));
    }

    // In the selection state the person list lies over the input boxes.
    m_personList->raise();
    for (int i = 0; i < 3; ++i)
        connect(m_textSizeButtons[i], &ClickableLabel::clicked, this, [this, i] { Label6_Click(i); });

    connect(m_stepLabels[1], &ClickableLabel::clicked, this, [this] { back(); });
    connect(m_stepLabels[2], &ClickableLabel::clicked, this, [this] { next(); });
    connect(m_personList, &QListWidget::itemDoubleClicked, this, [this] { next(); });
    m_personList->installEventFilter(this);

    // This person's records, on paper or in a PDF file, from the row of the talk box's caption.
    m_printButton = new PrintButton(this);
    m_printButton->setObjectName(QStringLiteral("Print"));
    m_printButton->setGeometry(twipsRect(2280, 1335, 1080, 300));
    connect(m_printButton, &PrintButton::printChosen, this,
            [this] { emit recordsRequested(chosenPersonLine(), false); });
    connect(m_printButton, &PrintButton::pdfChosen, this, [this] { emit recordsRequested(chosenPersonLine(), true); });
    showUncoveredInputs();

    orderTabs(entryaids::TalkList);
    QList<QWidget*> coverable = {m_printButton};
    for (int i = 0; i < 5; ++i)
        coverable << m_entryBoxes[i] << m_scrollers[i] << m_listButtons[i];
    new CoveredFocus({m_calendarCanvas, m_timeChart, m_pickList}, coverable, this);
}

void EntryPage::orderTabs(int listButton)
{
    // Reading order, row by row; a pop-up comes straight after the button that opens it.
    const std::array<QWidget*, 5> popups = {m_calendarCanvas, m_timeChart, nullptr, nullptr, nullptr};
    QList<QWidget*> chain = {m_personList};
    for (int i = 0; i < 5; ++i) {
        chain << (i == 2 ? static_cast<QWidget*>(m_printButton) : m_entryBoxes[i]) << m_scrollers[i]
              << m_listButtons[i];
        if (popups[i])
            chain << popups[i];
        if (i == listButton)
            chain << m_pickList;
        if (i == 2)
            chain << m_entryBoxes[2]; // the talk box lies below its caption's row
    }
    chain << m_recordEditor << m_stepLabels[1] << m_textSizeButtons[0] << m_textSizeButtons[1] << m_textSizeButtons[2]
          << m_stepLabels[2];
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void EntryPage::showUncoveredInputs()
{
    const bool shown = m_personList->isHidden() && m_recordEditor->isHidden();
    for (int i = 0; i < 5; ++i) {
        m_entryCaptions[i]->setVisible(shown);
        m_entryBoxes[i]->setVisible(shown);
        m_listButtons[i]->setVisible(shown);
        m_scrollers[i]->setVisible(shown);
    }
    m_printButton->setVisible(shown);
    if (!shown) {
        m_calendarCanvas->hide();
        m_timeChart->hide();
        m_pickList->hide();
    }
}

EntryPage::~EntryPage() = default;

bool EntryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 5; ++i) {
            if (watched == m_scrollers[i])
                scrollerGotFocus(i);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == m_pickList && (enter || key == Qt::Key_Space)) {
            if (QListWidgetItem* item = m_pickList->currentItem()) {
                // Picked from the keyboard: the keyboard follows the entry into its box.
                m_entryBoxes[m_target == entryaids::GoalList ? 3 : m_target == entryaids::PlanList ? 4 : 2]->setFocus();
                List5_Click(item->text());
            }
            return true;
        }
        if (enter)
            return enterPressedIn(watched);
    }
    return QWidget::eventFilter(watched, event);
}

// true when the Enter press is consumed here.
bool EntryPage::enterPressedIn(QObject* watched)
{
    if (watched == m_personList) { // List1_KeyPress: Enter on the person list is the next step
        next();
        return true;
    }
    // The Enter walk: each scroller hands on to the next field.
    static const std::array<int, 5> nextScroller = {1, -1, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        if (watched != m_scrollers[i])
            continue;
        if (nextScroller[i] < 0)
            talkBox()->setFocus();
        else
            m_scrollers[nextScroller[i]]->setFocus();
        return true;
    }
    for (QWidget* box : m_entryBoxes) {
        if (watched == box && talkBox()->toPlainText().isEmpty()) {
            m_scrollers[3]->setFocus();
            return true;
        }
    }
    return false;
}

QLineEdit* EntryPage::lineBox(int index) const
{
    return static_cast<QLineEdit*>(m_entryBoxes[index]);
}

void EntryPage::setUnderlined(int label)
{
    for (int i = 0; i < 5; ++i) {
        QFont f = m_entryCaptions[i]->font();
        f.setUnderline(i == label);
        m_entryCaptions[i]->setFont(f);
    }
}

void EntryPage::scrollerGotFocus(int scroller)
{
    setUnderlined(scroller);
    if (scroller != 0)
        m_listCursor = 0;
}

void EntryPage::focusScroller(int scroller)
{
    // The buttons never take the focus, so a scroller that already has it gets no focus event.
    if (m_scrollers[scroller]->hasFocus())
        scrollerGotFocus(scroller);
    else
        m_scrollers[scroller]->setFocus();
}

void EntryPage::scrollerChanged(int scroller, int value)
{
    if (m_resetting || value == 0)
        return;
    // Back to neutral at once, so that every arrow press is one step.
    m_resetting = true;
    m_scrollers[scroller]->setValue(0);
    m_resetting = false;

    const int delta = value > 0 ? 1 : -1; // +1 is the lower arrow
    if (scroller == 0) {
        const QDate shown = QDate::fromString(dateBox()->text(), QStringLiteral("yyyy/MM/dd"));
        if (!shown.isValid())
            return;
        const QDate moved = datetext::fromParts(shown.year(), shown.month(), shown.day() - delta);
        dateBox()->setText(datetext::format(moved));
        m_state.calendarDate = moved;
        if (m_calendarCanvas->isVisible())
            m_calendar->DispCalender();
        return;
    }
    static const std::array<entryaids::Target, 5> targets = {entryaids::TimeChart, entryaids::TimeChart,
                                                             entryaids::TalkList, entryaids::GoalList,
                                                             entryaids::PlanList};
    if (scroller == 2)
        return; // the talk scroller only takes part in the Enter walk
    const entryaids::Target target = targets[scroller];
    m_listCursor = entryaids::stepListCursor(target, m_listCursor, delta);
    m_target = target;
    ApplyListChoice(target, m_listCursor);
}

void EntryPage::commonOpeningSteps(int index)
{
    m_calendarCanvas->clear();
    m_timeChart->clear();
    m_pickList->clear();
    setUnderlined(-1);
    if (index != 0) {
        m_calendarCanvas->hide();
        m_target = static_cast<qint16>(index);
        draw_rutin(m_timeChart, 280);
        m_calendarCanvas->hide();
    }
}

void EntryPage::Command1_Click(int index)
{
    commonOpeningSteps(index);
    const auto toggle = [](QWidget* w) { w->setVisible(w->isHidden()); };
    const auto placeList = [this](int target) {
        if (const auto place = entryaids::pickListPlacement(static_cast<entryaids::Target>(target)))
            m_pickList->move(twips(place->left), twips(place->top));
    };
    switch (index) {
    case 0:
        m_pickList->hide();
        m_timeChart->hide();
        setUnderlined(0);
        m_calendar->SetCalender(m_calendarCanvas);
        m_calendar->DispCalender();
        m_pickList->hide();
        toggle(m_calendarCanvas);
        if (m_calendarCanvas->isVisible())
            m_calendarCanvas->raise();
        focusScroller(0);
        break;
    case 1:
        m_pickList->hide();
        m_timeChart->move(twips(840), twips(1200));
        setUnderlined(1);
        toggle(m_timeChart);
        if (m_timeChart->isVisible())
            m_timeChart->raise();
        focusScroller(1);
        break;
    case 2:
    case 3:
    case 4:
        m_timeChart->hide();
        placeList(index);
        toggle(m_pickList);
        if (m_pickList->isVisible())
            m_pickList->raise();
        focusScroller(index);
        break;
    default: break;
    }
    if (index >= entryaids::TalkList && index <= entryaids::PlanList)
        orderTabs(index);
}

void EntryPage::draw_rutin(TwipsCanvas* area, int leftMargin)
{
    switch (m_target) {
    case entryaids::TimeChart: {
        area->setTwipsSize(2535, 3200);
        area->setTextFont(12, true);
        const auto& table = entryaids::timeSlots();
        QList<TwipsCanvas::Cell> rows;
        int current = 0; // the keyboard starts on the slot the time box holds
        for (int k = 1; k <= 14; ++k) {
            const entryaids::Rgb c = table[k - 1].chartColor;
            const QString text = QString::fromLatin1(table[k - 1].text);
            area->printAt(static_cast<float>(leftMargin), static_cast<float>(20 + 220 * (k - 1)), text,
                          QColor(c.red, c.green, c.blue));
            rows.append({entryaids::chartRowArea(k, static_cast<float>(area->twipsWidth())), text});
            if (lineBox(1)->text() == text)
                current = k - 1;
        }
        area->setCells(rows, 1, current);
        break;
    }
    case entryaids::TalkList:
    case entryaids::GoalList:
    case entryaids::PlanList: {
        widgetstyle::setPointSize(m_pickList, 9);
        static const QStringList listNames = {QStringLiteral("お話内容リスト"), QStringLiteral("目標リスト"),
                                              QStringLiteral("予定リスト")};
        m_pickList->setAccessibleName(listNames[m_target - entryaids::TalkList]);
        const ChoiceList list = m_target == entryaids::TalkList   ? ChoiceList::Talk
                                : m_target == entryaids::GoalList ? ChoiceList::Goal
                                                                  : ChoiceList::Plan;
        // The file as it is now, not the lists loaded at start-up; a vanished file lists nothing.
        for (const QString& entry : choicelists::readEntries(m_state.programFolder, list)) {
            if (!entry.isEmpty())
                m_pickList->addItem(entry);
        }
        const auto place = entryaids::pickListPlacement(static_cast<entryaids::Target>(m_target));
        m_pickList->resize(twips(place->width), twips(place->height));
        break;
    }
    default: break; // the area list fills itself on its page; the folder button draws nothing
    }
}

void EntryPage::Picture2_MouseDown(float y)
{
    ApplyListChoice(m_target, entryaids::chartRowAt(y));
}

void EntryPage::ApplyListChoice(qint16 target, int position)
{
    if (target == entryaids::TimeChart) {
        if (position >= 1 && position <= 14) {
            const entryaids::TimeSlot& slot = entryaids::timeSlots()[position - 1];
            lineBox(1)->setText(QString::fromLatin1(slot.text));
            setTextColor(lineBox(1), QColor(slot.boxColor.red, slot.boxColor.green, slot.boxColor.blue));
        }
        m_scrollers[1]->setFocus();
    } else if (target == entryaids::GoalList) {
        // A position beyond a shorter list leaves the box as it is.
        if (position >= 1 && position <= 5 && position <= m_state.lists.goal.size())
            lineBox(3)->setText(m_state.lists.goal[position - 1]);
        m_scrollers[3]->setFocus();
    } else if (target == entryaids::PlanList) {
        if (position >= 1 && position <= 6 && position <= m_state.lists.plan.size())
            lineBox(4)->setText(m_state.lists.plan[position - 1]);
        m_scrollers[4]->setFocus();
    }
    m_timeChart->hide();
    m_timeChart->clear();
}

void EntryPage::List5_Click(const QString& entry)
{
    if (m_target == entryaids::TalkList) {
        talkBox()->setPlainText(talkBox()->toPlainText() + entry);
        talkBox()->moveCursor(QTextCursor::End);
    } else if (m_target == entryaids::GoalList || m_target == entryaids::PlanList) {
        QLineEdit* box = lineBox(m_target == entryaids::GoalList ? 3 : 4);
        box->setText(box->text() + entry);
        box->setCursorPosition(box->text().size());
    }
    m_pickList->hide();
}

QString EntryPage::boxText(int index) const
{
    if (index == 2)
        return talkBox()->toPlainText();
    return static_cast<QLineEdit*>(m_entryBoxes[index])->text();
}

records::VisitEntry EntryPage::visitEntry() const
{
    return {boxText(0), boxText(1), boxText(2), boxText(3), boxText(4)};
}

QString EntryPage::chosenPersonLine() const
{
    return m_personLine;
}

std::optional<QString> EntryPage::unsavedText() const
{
    if (!m_recordEditor->isHidden() && !m_opened.whole)
        return std::nullopt; // for reading only: nothing was typed
    if (!m_recordEditor->isHidden())
        return widgetstyle::editorText(m_recordEditor);
    if (m_state.pageCode != pagecode::EntryWriting)
        return std::nullopt;
    const QString record = records::composeRecord(visitEntry());
    return record.isEmpty() ? std::nullopt : std::optional<QString>(record);
}

void EntryPage::setPersonList(const QStringList& lines)
{
    widgetstyle::fillList(m_personList, lines);
}

void EntryPage::updatePersonList(const QStringList& lines)
{
    widgetstyle::refillList(m_personList, lines);
}

void EntryPage::lookForChanges()
{
    if (m_recordEditor->isHidden() || !isVisible() || !m_changedNote->isHidden())
        return;
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, chosenPersonLine());
    if (!path || !records::changedSinceOpened(*path, m_opened))
        return;
    showChangedNote(true);
    QAccessibleEvent alert(m_changedNote, QAccessible::Alert); // a screen reader says it, the focus stays
    QAccessible::updateAccessibility(&alert);
}

void EntryPage::showChangedNote(bool shown)
{
    showNote(shown
                 ? QStringLiteral("この記録は別の所で書き換えられました。保存するときに、どちらを残すかお尋ねします。")
                 : QString());
}

void EntryPage::showNote(const QString& text)
{
    // The note takes the top of the editor's place, so that no line of the text lies under it.
    const bool shown = !text.isEmpty();
    if (shown) {
        m_changedNote->setText(text);
        m_changedNote->setAccessibleName(text);
    }
    m_changedNote->setVisible(shown);
    m_recordEditor->setGeometry(shown ? twipsRect(120, 900, 3975, 4515) : twipsRect(120, 360, 3975, 5055));
}

bool EntryPage::back()
{
    if (m_store || m_read)
        return false; // one store at a time: the window waits for the one under way
    return backToSelection();
}

bool EntryPage::next()
{
    if (m_store || m_read)
        return false; // one store at a time: the window waits for the one under way
    if (!m_personList->isHidden()) {
        if (QListWidgetItem* item = m_personList->currentItem(); item && item->isSelected()) {
            if (!records::RecordFilePath(m_state.programFolder, item->text())) {
                // Said now, not when the visit is stored: no visit of this line could be kept.
                m_dialogs.notice(
                    QStringLiteral("この行の先頭３文字は記録ファイルの名前にできません：「%1」").arg(item->text()),
                    QStringLiteral("ご確認"));
                return true;
            }
            m_state.pageCode = pagecode::EntryWriting;
            enterInputState(item->text());
            m_scrollers[0]->setFocus();
        }
        return true;
    }
    if (m_nextOpensRecords)
        return openPreviousRecords();
    return true;
}

void EntryPage::enterInputState(const QString& personLine)
{
    m_personLine = personLine;
    m_stepLabels[0]->setText(personLine);
    m_stepLabels[0]->setFrameShape(QFrame::Box);
    m_stepLabels[1]->show();
    m_nextOpensRecords = true;
    m_stepLabels[2]->setText(QStringLiteral("以前の記録＞＞"));
    dateBox()->setText(m_state.entryDate);
    m_personList->hide();
    showUncoveredInputs();
}

bool EntryPage::openPreviousRecords()
{
    m_stepLabels[2]->hide();
    const QString person = chosenPersonLine();
    if (!reportWriteResult(m_dialogs, storeVisit())) {
        m_stepLabels[2]->show(); // still the input state, with the visit on screen
        return false;
    }
    m_state.pageCode = pagecode::EntryRecords;
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, person);
    const std::optional<records::OpenedRecords> opened = path ? readForEditor(*path) : std::nullopt;
    if (!opened) {
        // The visit is stored; without the file's text there is nothing safe to edit.
        reportWriteResult(m_dialogs, textfile::WriteResult::readFailed(path.value_or(QString())));
        m_personList->show();
        m_state.pageCode = pagecode::EntryChoosing;
        showSelectionState();
        return false;
    }
    showInEditor(*opened);
    m_recordEditor->show();
    m_recordEditor->setFocus();
    showUncoveredInputs();
    return true;
}

bool EntryPage::openRecordsFromAnalysis(const QString& categoryLine)
{
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, categoryLine);
    std::optional<records::OpenedRecords> opened;
    if (path && QFileInfo::exists(*path)) {
        opened = readForEditor(*path);
    } else if (path && reportWriteResult(m_dialogs, records::ensureRecordFile(m_state.programFolder, categoryLine))) {
        opened = records::OpenedRecords{QString(), textfile::FileIdentity::of(*path)};
        fillEditor(opened->text); // the new file is empty: nothing to read
    }
    if (!opened) {
        if (!path || QFileInfo::exists(*path))
            reportWriteResult(m_dialogs, textfile::WriteResult::readFailed(path.value_or(categoryLine)));
        return false;
    }
    m_state.pageCode = pagecode::EntryRecords;
    m_personLine = categoryLine;
    m_stepLabels[0]->setText(categoryLine);
    m_stepLabels[2]->hide();
    m_stepLabels[1]->show();
    showInEditor(*opened);
    m_personList->hide();
    m_recordEditor->show();
    m_recordEditor->setFocus();
    showUncoveredInputs();
    return true;
}

void EntryPage::enterPage()
{
    m_state.pageCode = pagecode::EntryChoosing;
    applyRecordTextSizes();
    m_stepLabels[1]->hide();
    show();
    m_personList->setFocus();
}

void EntryPage::enterPageForPerson(const QString& personLine)
{
    m_state.pageCode = pagecode::EntryWriting;
    applyRecordTextSizes();
    enterInputState(personLine); // first, so that the keyboard comes to the boxes, not the hidden list
    show();
}

bool EntryPage::leavePage()
{
    // Leaving (the window closed) while the visit is being stored waits for that store: storing it
    // again would put it in twice.
    if (m_store) {
        m_store->waitForEnd();
        return m_stored.ok();
    }
    // Left while the editor's records are read or filled in: the visit is stored already, and the
    // editor has nothing of the file yet to store.
    if (m_read) {
        m_read->waitForEnd();
        return true;
    }
    return backToSelection();
}

textfile::WriteResult EntryPage::storeVisit()
{
    const QString folder = m_state.programFolder;
    const QString person = chosenPersonLine();
    const records::VisitEntry entry = visitEntry();
    const std::optional<QString> path = records::RecordFilePath(folder, person);
    const qint64 size = path ? QFileInfo(*path).size() : 0;
    runOffThread(m_store, QStringLiteral("記録を保存しています…"), size,
                 [&](std::atomic<qint64>& done) { m_stored = records::SaveVisitRecord(folder, person, entry, &done); });
    return m_stored;
}

std::optional<records::OpenedRecords> EntryPage::readForEditor(const QString& path)
{
    std::optional<records::OpenedRecords> opened;
    runOffThread(
        m_read, QStringLiteral("記録を読んでいます…"), QFileInfo(path).size(),
        [&](std::atomic<qint64>& done) { opened = records::openRecords(path, &done); },
        [&] { return opened ? fillEditor(opened->text) : BackgroundWork::Pieces{}; });
    return opened;
}

BackgroundWork::Pieces EntryPage::fillEditor(const QString& text)
{
    return {text.size(), widgetstyle::setEditorTextInPieces(m_recordEditor, text)};
}

void EntryPage::runOffThread(BackgroundWork*& underWay, const QString& text, qint64 total, BackgroundWork::Work work,
                             BackgroundWork::Then then)
{
    BackgroundWork running(this, text, total, std::move(work), std::move(then));
    underWay = &running;
    running.waitForEnd();
    underWay = nullptr;
}

void EntryPage::keyReleased(int key)
{
    const qint16 code = m_state.pageCode;
    if (key == Qt::Key_F7 && pagecode::entryOpen(code))
        back();
    else if (key == Qt::Key_F8 && (code == pagecode::EntryChoosing || code == pagecode::EntryWriting))
        next();
}

void EntryPage::hidePickList()
{
    if (m_pickList->isVisible())
        m_pickList->hide();
}

void EntryPage::showOpenedRecords(int caretLine)
{
    show();
    const QTextBlock block = m_recordEditor->document()->findBlockByNumber(caretLine);
    if (block.isValid()) {
        QTextCursor cursor(block);
        m_recordEditor->setTextCursor(cursor);
        m_recordEditor->centerCursor();
    }
    m_recordEditor->setFocus();
}

EntryPage::RecordLine EntryPage::recordLine(const QString& personLine, int line) const
{
    RecordLine found;
    found.line = line;
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, personLine);
    if (!path || !QFileInfo::exists(*path))
        return found;
    const QStringList lines = records::ReadRecordText(*path).value_or(QString()).split(QStringLiteral("\r\n"));
    if (line >= 0 && line < lines.size()) {
        found.fromEnd = int(lines.size()) - 1 - line;
        found.text = lines[line];
    }
    return found;
}

void EntryPage::showOpenedRecords(const RecordLine& line)
{
    // A visit stored on the way comes first and moves every older line down, the same number of
    // lines from the end; records edited and written back keep the line's text, if not its place.
    const QStringList lines = widgetstyle::editorText(m_recordEditor).split(QStringLiteral("\r\n"));
    int caret = line.line;
    if (line.fromEnd >= 0) {
        const qsizetype expected = lines.size() - 1 - line.fromEnd;
        qsizetype best = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i] == line.text && (best < 0 || std::abs(i - expected) < std::abs(best - expected)))
                best = i;
        }
        caret = int(best >= 0 ? best : std::clamp<qsizetype>(expected, 0, lines.size() - 1));
    }
    showOpenedRecords(caret);
}

void EntryPage::applyRecordTextSizes()
{
    const SettingsValues& s = m_state.settings;
    widgetstyle::setPointSize(m_personList, s.i110);
    widgetstyle::setPointSize(m_entryBoxes[2], s.i111);
    widgetstyle::setPointSize(m_recordEditor, s.i112);
}

void EntryPage::enlargeText()
{
    Label6_Click(0);
}

void EntryPage::standardTextSize()
{
    Label6_Click(1);
}

void EntryPage::shrinkText()
{
    Label6_Click(2);
}

void EntryPage::Label6_Click(int index)
{
    const qint16 code = m_state.pageCode;
    QWidget* target = code == pagecode::EntryChoosing  ? static_cast<QWidget*>(m_personList)
                      : code == pagecode::EntryWriting ? static_cast<QWidget*>(m_entryBoxes[2])
                      : code == pagecode::EntryRecords ? static_cast<QWidget*>(m_recordEditor)
                                                       : nullptr;
    if (target) {
        const qreal size = target->font().pointSizeF();
        const int standard = target == m_personList ? 10 : 9;
        qreal next = size;
        if (index == 0 && size < 20)
            next = size + 1;
        else if (index == 1)
            next = standard;
        else if (index == 2 && size > 6)
            next = size - 1;
        if (next != size) {
            QFont f = target->font();
            f.setPointSizeF(next);
            target->setFont(f);
        }
        if (target == m_personList)
            m_personList->resize(m_personList->width(), twips(5100));
    }
    const auto points = [](const QWidget* w) { return static_cast<qint16>(std::nearbyint(w->font().pointSizeF())); };
    m_state.settings.i110 = points(m_personList);
    m_state.settings.i111 = points(m_entryBoxes[2]);
    m_state.settings.i112 = points(m_recordEditor);
}

void EntryPage::showInEditor(const records::OpenedRecords& opened)
{
    showChangedNote(false);
    m_opened.identity = opened.identity;
    m_opened.whole = opened.whole;
    // Only the newest lines of a file too large for the editor are shown; a save of them would be a
    // save of that part as the whole, so they are for reading only.
    m_recordEditor->setReadOnly(!opened.whole);
    if (!opened.whole)
        showNote(QStringLiteral("この人の記録は大きすぎるため、新しい方から %L1 行だけを表示しています。"
                                "ここでは読むだけで、直すことはできません（ファイルはそのまま残ります）。")
                     .arg(records::kEditorLines));
    // What the user would have to change to have edited it, kept as a digest: the text of a large
    // file is held once, by the editor.
    m_openedDigest = editorDigest();
}

QByteArray EntryPage::editorDigest() const
{
    const QString shown = m_recordEditor->toPlainText();
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(shown.constData()),
                                                   shown.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha256);
}

bool EntryPage::storeEditedRecords()
{
    if (!m_opened.whole)
        return true; // shown in part, for reading only: the file is left as it is
    const QString person = chosenPersonLine();
    const QString edited = widgetstyle::editorText(m_recordEditor);
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, person);
    // Written only over the file as it was opened: a change landing meanwhile makes the save give way.
    if (!path || !records::changedSinceOpened(*path, m_opened))
        return reportWriteResult(m_dialogs, records::writeRecordText(m_state.programFolder, person, edited,
                                                                     textfile::ReadFrom{m_opened.identity}));
    // Another program or computer wrote the file while it was open here.
    if (editorDigest() == m_openedDigest)
        return true; // nothing was typed: writing back would only undo the other change
    switch (records::resolveChangedElsewhere(m_dialogs, QStringLiteral("この人の記録は、開いたあと"),
                                             QStringLiteral("記録"), QStringLiteral("記録は開いたままにします。"),
                                             m_clock.now(), person, edited, QStringLiteral("未保存の記録"))) {
    case records::ChangedElsewhere::Overwrite:
        return reportWriteResult(m_dialogs, records::writeRecordText(m_state.programFolder, person, edited));
    case records::ChangedElsewhere::Cancelled:
        m_storeDeclined = true;
        return false; // the editor stays open, nothing written
    case records::ChangedElsewhere::KeptTheirs: break;
    }
    return true;
}

bool EntryPage::backToSelection()
{
    m_storeDeclined = false;
    const qint16 previousCode = m_state.pageCode;
    const bool listWasHidden = m_personList->isHidden();
    if (listWasHidden)
        m_personList->show();
    m_state.pageCode = pagecode::EntryChoosing;
    const bool editorOpen = !m_recordEditor->isHidden();
    const bool stored = editorOpen ? storeEditedRecords() : reportWriteResult(m_dialogs, storeVisit());
    if (!stored) {
        // Nothing was stored: stay where the user's text is.
        m_state.pageCode = previousCode;
        if (listWasHidden)
            m_personList->hide();
        return false;
    }
    if (editorOpen) {
        m_recordEditor->clear();
        m_recordEditor->hide();
        showChangedNote(false);
    }
    showSelectionState();
    return true;
}

void EntryPage::showSelectionState()
{
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            talkBox()->clear();
        else
            static_cast<QLineEdit*>(m_entryBoxes[i])->clear();
    }
    m_personLine.clear();
    m_stepLabels[0]->setFrameShape(QFrame::NoFrame);
    m_stepLabels[0]->setText(QStringLiteral("記入したい人を選択してください"));
    m_stepLabels[1]->hide();
    m_nextOpensRecords = false;
    m_stepLabels[2]->setText(QStringLiteral("次へ＞＞"));
    m_stepLabels[2]->show();
    m_calendarCanvas->hide();
    m_pickList->hide();
    m_timeChart->hide();
    m_personList->setFocus(); // Down and Enter choose the next person straight away
    showUncoveredInputs();
}

QLineEdit* EntryPage::dateBox() const
{
    return static_cast<QLineEdit*>(m_entryBoxes[0]);
}

QPlainTextEdit* EntryPage::talkBox() const
{
    return static_cast<QPlainTextEdit*>(m_entryBoxes[2]);
}
