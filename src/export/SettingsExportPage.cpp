#include "export/SettingsExportPage.h"

#include "app/AppState.h"
#include "platform/ClickableLabel.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QColor kPageColor(219, 253, 221);
const QColor kBlue(0, 0, 255);
} // namespace

SettingsExportPage::SettingsExportPage(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frame5"));
    widgetstyle::makePageFrame(this, kPageColor);

    const QStringList headings = {QStringLiteral("設定する項目"), QStringLiteral("テキスト出力")};
    for (int i = 0; i < 2; ++i) {
        Label14[i] = new QLabel(headings[i], this);
        Label14[i]->setObjectName(QStringLiteral("Label14_%1").arg(i));
    }
    Label14[0]->setGeometry(twipsRect(120, 120, 1455, 255));

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("区域設定"), QStringLiteral("話の内容設定"), QStringLiteral("目的設定"),
                      QStringLiteral("予定設定")});
    Combo1->setGeometry(twipsRect(1680, 90, 2415, 315));

    Text5 = new QPlainTextEdit(this);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setGeometry(twipsRect(120, 480, 3975, 1935));
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Label15 = new ClickableLabel(QStringLiteral("設定を保存"), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setGeometry(twipsRect(2640, 2460, 1455, 255));
    Label15->setTextColor(kBlue);
    Label15->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label14[1]->setGeometry(twipsRect(120, 2880, 1935, 255));

    const QStringList captions = {QStringLiteral("1ヶ月以上会えていない人"), QStringLiteral("２から４週間前に会えた人"),
                                  QStringLiteral("１から２週間前に会えた人"), QStringLiteral("１週間以内に会えた人"),
                                  QStringLiteral("今日の曜日に会える確率の高い人"), QStringLiteral("個人の全データ―出力")};
    const QStringList tips = {QStringLiteral("29日以上会えてない人"), QStringLiteral("15-28日前に会えた人"),
                              QStringLiteral("8-14日前に会えた人"), QStringLiteral("6日以内に会えた人"), QString(),
                              QString()};
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(captions[i], this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        Check1[i]->setToolTip(tips[i]);
        Check1[i]->setGeometry(twipsRect(240, 3180 + 300 * i, 3855, 285));
    }

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setGeometry(twipsRect(480, 4980, 3615, 315));

    Text6 = new QLineEdit(this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setGeometry(twipsRect(120, 5400, 3375, 270));

    Command1_6 = new QPushButton(QStringLiteral("・・・"), this);
    Command1_6->setObjectName(QStringLiteral("Command1_6"));
    Command1_6->setToolTip(QStringLiteral("出力先を選択します・・・"));
    Command1_6->setGeometry(twipsRect(3600, 5400, 495, 270));
    Command1_6->setFocusPolicy(Qt::NoFocus);

    Label16 = new ClickableLabel(QStringLiteral("テキスト出力"), this);
    Label16->setObjectName(QStringLiteral("Label16"));
    Label16->setGeometry(twipsRect(2640, 2880, 1455, 255));
    Label16->setTextColor(kBlue);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    updatePersonChooserState();
}

void SettingsExportPage::updatePersonChooserState()
{
    Combo2->setEnabled(Check1[5]->isChecked());
}
