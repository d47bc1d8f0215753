#include "registry/RegistrationPage.h"

#include "app/AppState.h"
#include "platform/ClickableLabel.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
const QColor kPageColor(249, 208, 253);
const QColor kBlue(0, 0, 255);

ClickableLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& rect)
{
    auto* label = new ClickableLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}
} // namespace

RegistrationPage::RegistrationPage(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frame3"));
    widgetstyle::makePageFrame(this, kPageColor);

    Label4_3 = makeLabel(this, QStringLiteral("Label4_3"), QStringLiteral("新しい人を登録します"),
                         twipsRect(120, 120, 3975, 255));
    Label4_3->setCursor(Qt::ArrowCursor);

    const QStringList captions = {QStringLiteral("自動Ｎｏ"), QStringLiteral("名前")};
    for (int i = 0; i < 2; ++i) {
        Label7[i] = new QLabel(captions[i], this);
        Label7[i]->setObjectName(QStringLiteral("Label7_%1").arg(i));
        Label7[i]->setGeometry(twipsRect(240, 480 + 400 * i, 855, 270));
        Text3[i] = new QLineEdit(this);
        Text3[i]->setObjectName(QStringLiteral("Text3_%1").arg(i));
    }
    Text3[0]->setGeometry(twipsRect(1140, 480, 855, 270));
    Text3[0]->setReadOnly(true);
    Text3[1]->setGeometry(twipsRect(1140, 880, 2415, 270));

    Command1_5 = new QPushButton(QStringLiteral("・・・"), this);
    Command1_5->setObjectName(QStringLiteral("Command1_5"));
    Command1_5->setToolTip(QStringLiteral("区域番号の追加"));
    Command1_5->setGeometry(twipsRect(3600, 880, 495, 270));
    Command1_5->setFocusPolicy(Qt::NoFocus);

    Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("登録して次へ＞＞"),
                       twipsRect(1800, 1320, 2295, 255));
    Label8->setTextColor(kBlue);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label4_4 = makeLabel(this, QStringLiteral("Label4_4"), QStringLiteral("削除・再登録します"),
                         twipsRect(120, 1920, 3975, 255));
    Label4_4->setCursor(Qt::ArrowCursor);

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(twipsRect(240, 2280, 3735, 2880));

    const QStringList actions = {QStringLiteral("一時削除"), QStringLiteral("完全削除"), QStringLiteral("再登録")};
    for (int i = 0; i < 3; ++i) {
        Label9[i] = makeLabel(this, QStringLiteral("Label9_%1").arg(i), actions[i],
                              twipsRect(240 + 1260 * i, 5400, 1215, 255));
        Label9[i]->setTextColor(kBlue);
        Label9[i]->setAlignment(Qt::AlignCenter);
    }

    List4 = new QListWidget(this);
    List4->setObjectName(QStringLiteral("List4"));
    List4->setGeometry(twipsRect(2400, 1160, 1695, 2400));
    List4->hide();
}
