#include "analysis/AnalysisPage.h"

#include "app/AppState.h"
#include "platform/ClickableLabel.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

using widgetstyle::setBackground;
using widgetstyle::setTextColor;

namespace {
const QColor kPageColor(236, 207, 237);
const QColor kBlue(0, 0, 255);
} // namespace

AnalysisPage::AnalysisPage(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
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
    Label10[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setGeometry(twipsRect(120, 480, 3975, 2370));
    setTextColor(List3, kBlue);

    Label11 = new QLabel(QStringLiteral("先回の情報"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(twipsRect(1200, 3000, 1815, 255));
    Label11->setAlignment(Qt::AlignCenter);

    Text4 = new QPlainTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setGeometry(twipsRect(120, 3360, 3975, 1815));
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextColor(Text4, kBlue);
    setBackground(Text4, QColor(236, 207, 237));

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
        } else {
            Label17[i]->setGeometry(twipsRect(3780, 5205, 255, 255));
        }
        const QColor color = i == 0 ? QColor(255, 192, 192) : i < 6 ? QColor(255, 255, 192) : QColor(192, 192, 255);
        setBackground(Label17[i], color);
    }

    resetCategoryTitle();
}

void AnalysisPage::resetCategoryTitle()
{
    Label10[1]->hide();
    Label10[2]->show();
    Label10[0]->setTextColor(QColor(255, 0, 0));
    Label10[0]->setText(QStringLiteral("１ヶ月以上会えていない人"));
}
