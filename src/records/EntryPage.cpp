#include "records/EntryPage.h"

#include "app/AppState.h"
#include "platform/ClickableLabel.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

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

EntryPage::EntryPage(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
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
}

QLineEdit* EntryPage::dateBox() const
{
    return static_cast<QLineEdit*>(Text1[0]);
}

QPlainTextEdit* EntryPage::talkBox() const
{
    return static_cast<QPlainTextEdit*>(Text1[2]);
}
