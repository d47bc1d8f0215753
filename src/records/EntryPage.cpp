#include "records/EntryPage.h"

#include "app/AppState.h"
#include "platform/ClickableLabel.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using widgetstyle::setBackground;
using widgetstyle::setTextColor;

namespace {
const QColor kPageColor(219, 249, 233);
}

EntryPage::EntryPage(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frame2"));
    widgetstyle::makePageFrame(this, kPageColor);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(120, 480, 3975, 5100));

    const QStringList label4Captions = {QStringLiteral("記入したい人を選択してください"),
                                        QStringLiteral("＜＜選択へ"), QStringLiteral("次へ＞＞")};
    const std::array<QRect, 3> label4Rects = {twipsRect(120, 120, 3975, 255), twipsRect(240, 5520, 1335, 255),
                                              twipsRect(2760, 5520, 1335, 255)};
    for (int i = 0; i < 3; ++i) {
        Label4[i] = new ClickableLabel(label4Captions[i], this);
        Label4[i]->setObjectName(QStringLiteral("Label4_%1").arg(i));
        Label4[i]->setGeometry(label4Rects[i]);
        Label4[i]->setTextColor(QColor(0, 0, 255));
    }
    Label4[0]->setCursor(Qt::ArrowCursor);
    Label4[1]->hide();

    const QStringList label5Captions = {QStringLiteral("日付"), QStringLiteral("時間"), QStringLiteral("お話ししたこと"),
                                        QStringLiteral("目標"), QStringLiteral("予定")};
    const std::array<QRect, 5> label5Rects = {twipsRect(120, 600, 690, 255), twipsRect(120, 960, 690, 255),
                                              twipsRect(240, 1365, 2000, 255), twipsRect(120, 4560, 690, 255),
                                              twipsRect(120, 4920, 690, 255)};
    for (int i = 0; i < 5; ++i) {
        Label5[i] = new QLabel(label5Captions[i], this);
        Label5[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[i]->setGeometry(label5Rects[i]);
    }

    const std::array<QRect, 5> boxRects = {twipsRect(840, 600, 2535, 270), twipsRect(840, 960, 2535, 270),
                                           twipsRect(240, 1680, 3735, 2655), twipsRect(840, 4560, 2535, 270),
                                           twipsRect(840, 4920, 2535, 270)};
    for (int i = 0; i < 5; ++i) {
        QWidget* box = i == 2 ? static_cast<QWidget*>(new QPlainTextEdit(this)) : new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setGeometry(boxRects[i]);
        Text1[i] = box;
    }
    dateBox()->setReadOnly(true);
    for (int i : {1, 3, 4})
        widgetstyle::keepOnOneLine(static_cast<QLineEdit*>(Text1[i]));
    setTextColor(Text1[0], QColor(0, 128, 0));
    for (int i : {2, 3, 4})
        setTextColor(Text1[i], QColor(0, 0, 255));
    talkBox()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    const QStringList tips = {QStringLiteral("カレンダーの表示"), QStringLiteral("時間入力リストの表示"),
                              QStringLiteral("お話内容リストの表示"), QStringLiteral("目標リストの表示"),
                              QStringLiteral("予定リストの表示")};
    const std::array<int, 5> buttonTops = {600, 960, 1365, 4560, 4920};
    const std::array<int, 5> scrollerLefts = {3360, 3360, 3375, 3360, 3360};
    for (int i = 0; i < 5; ++i) {
        Command1[i] = new QPushButton(QStringLiteral("・・・"), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setToolTip(tips[i]);
        Command1[i]->setGeometry(twipsRect(3480, buttonTops[i], 495, 255));
        Command1[i]->setFocusPolicy(Qt::NoFocus);

        VScroll[i] = new QScrollBar(Qt::Vertical, this);
        VScroll[i]->setObjectName(QStringLiteral("VScroll%1").arg(i + 1));
        VScroll[i]->setGeometry(twipsRect(scrollerLefts[i], buttonTops[i], 135, 255));
        VScroll[i]->setRange(-1, 1);
        VScroll[i]->setValue(0);
    }

    List5 = new QListWidget(this);
    List5->setObjectName(QStringLiteral("List5"));
    List5->hide();

    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(120, 360, 3975, 5055));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextColor(Text2, QColor(0, 0, 192));
    setBackground(Text2, Qt::white);
    Text2->hide();

    const QStringList sizeCaptions = {QStringLiteral("＋"), QStringLiteral("○"), QStringLiteral("－")};
    const QStringList sizeTips = {QStringLiteral("テキスト欄の文字の拡大"), QStringLiteral("標準の文字の大きさに戻す"),
                                  QStringLiteral("テキスト欄の文字の縮小")};
    const std::array<int, 3> sizeLefts = {1680, 2040, 2280};
    const std::array<int, 3> sizeWidths = {375, 255, 375};
    for (int i = 0; i < 3; ++i) {
        Label6[i] = new ClickableLabel(sizeCaptions[i], this);
        Label6[i]->setObjectName(QStringLiteral("Label6_%1").arg(i));
        Label6[i]->setToolTip(sizeTips[i]);
        Label6[i]->setAlignment(Qt::AlignCenter);
        Label6[i]->setGeometry(twipsRect(sizeLefts[i], 5520, sizeWidths[i], 255));
    }

    // In the selection state the person list lies over the input boxes.
    List1->raise();

    connect(Label4[1], &ClickableLabel::clicked, this, [this] { Label4_Click(1); });
    connect(Label4[2], &ClickableLabel::clicked, this, [this] { Label4_Click(2); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Label4_Click(2); });
    List1->installEventFilter(this);
}

bool EntryPage::eventFilter(QObject* watched, QEvent* event)
{
    // List1_KeyPress: Enter on the person list is the next step.
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Label4_Click(2);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString EntryPage::entryText(int index) const
{
    if (index == 2)
        return talkBox()->toPlainText();
    return static_cast<QLineEdit*>(Text1[index])->text();
}

records::VisitEntry EntryPage::visitEntry() const
{
    return {entryText(0), entryText(1), entryText(2), entryText(3), entryText(4)};
}

QString EntryPage::chosenPersonLine() const
{
    return Label4[0]->text();
}

void EntryPage::setPersonList(const QStringList& lines)
{
    List1->clear();
    List1->addItems(lines);
}

bool EntryPage::Label4_Click(int index)
{
    if (index == 2) {
        if (!List1->isHidden()) {
            if (QListWidgetItem* item = List1->currentItem(); item && item->isSelected()) {
                m_state.pageCode = 202;
                enterInputState(item->text());
                VScroll[0]->setFocus();
            }
            return true;
        }
        if (Label4[2]->text() == QStringLiteral("以前の記録＞＞"))
            return openPreviousRecords();
        return true;
    }
    if (index == 1)
        return backToSelection();
    return true;
}

void EntryPage::enterInputState(const QString& personLine)
{
    Label4[0]->setText(personLine);
    Label4[0]->setFrameShape(QFrame::Box);
    Label4[1]->show();
    Label4[2]->setText(QStringLiteral("以前の記録＞＞"));
    dateBox()->setText(m_state.entryDate);
    List1->hide();
}

bool EntryPage::openPreviousRecords()
{
    Label4[2]->hide();
    const QString person = chosenPersonLine();
    if (!reportWriteResult(m_dialogs, records::SaveVisitRecord(m_state.programFolder, person, visitEntry()))) {
        Label4[2]->show(); // still the input state, with the visit on screen
        return false;
    }
    m_state.pageCode = 203;
    const std::optional<QString> path = records::RecordFilePath(m_state.programFolder, person);
    const std::optional<QString> text = path ? records::ReadRecordText(*path) : std::nullopt;
    if (!text) {
        // The visit is stored; without the file's text there is nothing safe to edit.
        reportWriteResult(m_dialogs, {textfile::WriteResult::IoError, path.value_or(QString()), {}, {}});
        List1->show();
        m_state.pageCode = 201;
        showSelectionState();
        return false;
    }
    Text2->setPlainText(*text);
    Text2->show();
    Text2->setFocus();
    return true;
}

bool EntryPage::backToSelection()
{
    const qint16 previousCode = m_state.pageCode;
    const bool listWasHidden = List1->isHidden();
    if (listWasHidden)
        List1->show();
    m_state.pageCode = 201;
    textfile::WriteResult stored;
    const bool editorOpen = !Text2->isHidden();
    if (editorOpen)
        stored = records::writeRecordText(m_state.programFolder, chosenPersonLine(), Text2->toPlainText());
    else
        stored = records::SaveVisitRecord(m_state.programFolder, chosenPersonLine(), visitEntry());
    if (!reportWriteResult(m_dialogs, stored)) {
        // Nothing was stored: stay where the user's text is.
        m_state.pageCode = previousCode;
        if (listWasHidden)
            List1->hide();
        return false;
    }
    if (editorOpen) {
        Text2->clear();
        Text2->hide();
        VScroll[0]->setFocus();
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
            static_cast<QLineEdit*>(Text1[i])->clear();
    }
    Label4[0]->setFrameShape(QFrame::NoFrame);
    Label4[0]->setText(QStringLiteral("記入したい人を選択してください"));
    Label4[1]->hide();
    Label4[2]->setText(QStringLiteral("次へ＞＞"));
    Label4[2]->show();
    List5->hide();
}

QLineEdit* EntryPage::dateBox() const
{
    return static_cast<QLineEdit*>(Text1[0]);
}

QPlainTextEdit* EntryPage::talkBox() const
{
    return static_cast<QPlainTextEdit*>(Text1[2]);
}
