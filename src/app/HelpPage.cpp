#include "app/HelpPage.h"

#include "app/HelpTexts.h"
#include "app/Pictures.h"
#include "notebook/AppState.h"
#include "notebook/PageCodes.h"
#include "platform/ClickableLabel.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"

#include <QLabel>

namespace {
const QColor kPageColor(252, 240, 186);
const QColor kBlue(0, 0, 255);
} // namespace

HelpPage::HelpPage(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("Frame6"));
    widgetstyle::makePageFrame(this, kPageColor);

    const std::array<QRect, 4> rects = {twipsRect(120, 120, 3975, 315), twipsRect(240, 5520, 1455, 255),
                                        twipsRect(2400, 5520, 1695, 255), twipsRect(1800, 5520, 615, 255)};
    const QStringList captions = {QString(), QStringLiteral("＜＜戻る"), QStringLiteral("次のページ＞＞"), QString()};
    for (int i = 0; i < 4; ++i) {
        Label13[i] = new ClickableLabel(captions[i], this);
        Label13[i]->setObjectName(QStringLiteral("Label13_%1").arg(i));
        Label13[i]->setGeometry(rects[i]);
    }
    Label13[0]->setCursor(Qt::ArrowCursor);
    Label13[3]->setCursor(Qt::ArrowCursor);
    Label13[0]->setFocusPolicy(Qt::NoFocus); // the title and the page number are not buttons
    Label13[3]->setFocusPolicy(Qt::NoFocus);
    // Enter is the window's page-turning key here (pages 1 to 9); a focused button taking it too
    // would turn twice. Space presses them.
    Label13[1]->setClickedByEnter(false);
    Label13[2]->setClickedByEnter(false);
    QFont titleFont = Label13[0]->font();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    Label13[0]->setFont(titleFont);
    Label13[0]->setAlignment(Qt::AlignCenter);
    Label13[1]->setTextColor(kBlue);
    Label13[2]->setTextColor(kBlue);
    Label13[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label13[3]->setAlignment(Qt::AlignCenter);

    Label12 = new QLabel(this);
    Label12->setObjectName(QStringLiteral("Label12"));
    Label12->setGeometry(twipsRect(240, 540, 3735, 4860));
    Label12->setWordWrap(true);
    Label12->setTextFormat(Qt::PlainText);
    Label12->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QRect pictureRect = twipsRect(1620, 3840, 960, 960);
    Image3 = new ClickableLabel(QString(), this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(pictureRect);
    Image4 = new ClickableLabel(QString(), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(pictureRect);
    Image3->setAccessibleName(QStringLiteral("アイコンの絵"));
    Image4->setAccessibleName(QStringLiteral("笑顔のアイコンの絵"));
    Image5 = new QLabel(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setGeometry(twipsRect(480, 4080, 600, 600));
    Image6 = new QLabel(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setGeometry(twipsRect(3120, 4080, 600, 600));
    for (QLabel* image : {static_cast<QLabel*>(Image3), static_cast<QLabel*>(Image4), Image5, Image6})
        image->hide();

    connect(Label13[1], &ClickableLabel::clicked, this, [this] { Label13_Click(1); });
    connect(Label13[2], &ClickableLabel::clicked, this, [this] { Label13_Click(2); });
    connect(Image3, &ClickableLabel::clicked, this, &HelpPage::Image3_Click);
    connect(Image4, &ClickableLabel::clicked, this, &HelpPage::Image4_Click);
}

void HelpPage::enterPage()
{
    m_state.pageCode = pagecode::HelpFirst;
    Label13[1]->hide();
    Label13[2]->show();
    ShowHelpPage();
    show();
}

void HelpPage::ShowHelpPage()
{
    Image3->hide();
    Image4->hide();
    Image5->hide();
    Image6->hide();
    Label12->clear();
    Label12->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::optional<help::HelpPageText> page = help::helpPage(m_state.pageCode);
    QString text;
    if (page) {
        Label13[0]->setText(page->title);
        Label13[3]->setText(page->number);
        text = page->text;
    }
    if (m_state.pageCode == pagecode::HelpLast) {
        if (Image3->pixmap().isNull()) { // drawn when first needed, not at start-up
            Image3->setPixmap(pictures::help3(Image3->size()));
            Image4->setPixmap(pictures::help4(Image4->size()));
            Image5->setPixmap(pictures::help5(Image5->size()));
            Image6->setPixmap(pictures::help6(Image6->size()));
        }
        Image5->show();
        Image6->show();
        Image3->show();
        Label12->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    Label12->setText(text);
    // Read out as the page it is: its title, then its text.
    Label12->setAccessibleName(page ? page->title : QString());
    Label12->setAccessibleDescription(text);
}

void HelpPage::Label13_Click(int index)
{
    qint16& code = m_state.pageCode;
    if (index == 1 && code > pagecode::HelpFirst && code <= pagecode::HelpLast) {
        const bool wasLast = code == pagecode::HelpLast;
        --code;
        if (wasLast)
            Label13[2]->show();
        if (code == pagecode::HelpFirst)
            showInstead(Label13[1], Label13[2]);
        ShowHelpPage();
    } else if (index == 2 && code >= pagecode::HelpFirst && code < pagecode::HelpLast) {
        const bool wasFirst = code == pagecode::HelpFirst;
        ++code;
        if (wasFirst)
            Label13[1]->show();
        if (code == pagecode::HelpLast)
            showInstead(Label13[2], Label13[1]);
        ShowHelpPage();
    }
}

void HelpPage::keyReleased(int key)
{
    const qint16 code = m_state.pageCode;
    const auto in = [code](qint16 low, qint16 high) { return code >= low && code <= high; };
    if (key == Qt::Key_Left && in(pagecode::helpPage(2), pagecode::HelpLast))
        Label13_Click(1);
    else if (key == Qt::Key_Right && in(pagecode::HelpFirst, pagecode::helpPage(10)))
        Label13_Click(2);
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && in(pagecode::HelpFirst, pagecode::helpPage(9)))
        Label13_Click(2);
}

void HelpPage::Image3_Click()
{
    showInstead(Image3, Image4);
}

void HelpPage::Image4_Click()
{
    showInstead(Image4, Image3);
}

void HelpPage::showInstead(ClickableLabel* hidden, ClickableLabel* shown)
{
    const bool hadKeyboard = hidden->hasFocus();
    shown->show();
    hidden->hide();
    if (hadKeyboard)
        shown->setFocus(Qt::OtherFocusReason); // else Qt would hand it to whatever comes next
}
