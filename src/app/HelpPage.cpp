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
    std::array<ClickableLabel*, 4> label13; // 0 title, 1 previous, 2 next, 3 page number
    for (int i = 0; i < 4; ++i) {
        label13[i] = new ClickableLabel(captions[i], this);
        label13[i]->setObjectName(QStringLiteral("Label13_%1").arg(i));
        label13[i]->setGeometry(rects[i]);
    }
    m_title = label13[0];
    m_previousButton = label13[1];
    m_nextButton = label13[2];
    m_pageNumber = label13[3];
    m_title->setCursor(Qt::ArrowCursor);
    m_pageNumber->setCursor(Qt::ArrowCursor);
    m_title->setFocusPolicy(Qt::NoFocus); // the title and the page number are not buttons
    m_pageNumber->setFocusPolicy(Qt::NoFocus);
    // Enter is the window's page-turning key here (pages 1 to 9); a focused button taking it too
    // would turn twice. Space presses them.
    m_previousButton->setClickedByEnter(false);
    m_nextButton->setClickedByEnter(false);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(11);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_previousButton->setTextColor(kBlue);
    m_nextButton->setTextColor(kBlue);
    m_nextButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageNumber->setAlignment(Qt::AlignCenter);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Label12"));
    m_text->setGeometry(twipsRect(240, 540, 3735, 4860));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const QRect pictureRect = twipsRect(1620, 3840, 960, 960);
    m_picture = new ClickableLabel(QString(), this);
    m_picture->setObjectName(QStringLiteral("Image3"));
    m_picture->setGeometry(pictureRect);
    m_otherPicture = new ClickableLabel(QString(), this);
    m_otherPicture->setObjectName(QStringLiteral("Image4"));
    m_otherPicture->setGeometry(pictureRect);
    m_picture->setAccessibleName(QStringLiteral("アイコンの絵"));
    m_otherPicture->setAccessibleName(QStringLiteral("笑顔のアイコンの絵"));
    m_leftDecoration = new QLabel(this);
    m_leftDecoration->setObjectName(QStringLiteral("Image5"));
    m_leftDecoration->setGeometry(twipsRect(480, 4080, 600, 600));
    m_rightDecoration = new QLabel(this);
    m_rightDecoration->setObjectName(QStringLiteral("Image6"));
    m_rightDecoration->setGeometry(twipsRect(3120, 4080, 600, 600));
    for (QLabel* image :
         {static_cast<QLabel*>(m_picture), static_cast<QLabel*>(m_otherPicture), m_leftDecoration, m_rightDecoration})
        image->hide();

    connect(m_previousButton, &ClickableLabel::clicked, this, &HelpPage::previousPage);
    connect(m_nextButton, &ClickableLabel::clicked, this, &HelpPage::nextPage);
    connect(m_picture, &ClickableLabel::clicked, this, &HelpPage::Image3_Click);
    connect(m_otherPicture, &ClickableLabel::clicked, this, &HelpPage::Image4_Click);
}

void HelpPage::enterPage()
{
    m_state.pageCode = pagecode::HelpFirst;
    m_previousButton->hide();
    m_nextButton->show();
    ShowHelpPage();
    show();
}

void HelpPage::ShowHelpPage()
{
    m_picture->hide();
    m_otherPicture->hide();
    m_leftDecoration->hide();
    m_rightDecoration->hide();
    m_text->clear();
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const std::optional<help::HelpPageText> page = help::helpPage(m_state.pageCode);
    QString text;
    if (page) {
        m_title->setText(page->title);
        m_pageNumber->setText(page->number);
        text = page->text;
    }
    if (m_state.pageCode == pagecode::HelpLast) {
        if (m_picture->pixmap().isNull()) { // drawn when first needed, not at start-up
            m_picture->setPixmap(pictures::help3(m_picture->size()));
            m_otherPicture->setPixmap(pictures::help4(m_otherPicture->size()));
            m_leftDecoration->setPixmap(pictures::help5(m_leftDecoration->size()));
            m_rightDecoration->setPixmap(pictures::help6(m_rightDecoration->size()));
        }
        m_leftDecoration->show();
        m_rightDecoration->show();
        m_picture->show();
        m_text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    m_text->setText(text);
    // Read out as the page it is: its title, then its text.
    m_text->setAccessibleName(page ? page->title : QString());
    m_text->setAccessibleDescription(text);
}

void HelpPage::previousPage()
{
    qint16& code = m_state.pageCode;
    if (code > pagecode::HelpFirst && code <= pagecode::HelpLast) {
        const bool wasLast = code == pagecode::HelpLast;
        --code;
        if (wasLast)
            m_nextButton->show();
        if (code == pagecode::HelpFirst)
            showInstead(m_previousButton, m_nextButton);
        ShowHelpPage();
    }
}

void HelpPage::nextPage()
{
    qint16& code = m_state.pageCode;
    if (code >= pagecode::HelpFirst && code < pagecode::HelpLast) {
        const bool wasFirst = code == pagecode::HelpFirst;
        ++code;
        if (wasFirst)
            m_previousButton->show();
        if (code == pagecode::HelpLast)
            showInstead(m_nextButton, m_previousButton);
        ShowHelpPage();
    }
}

void HelpPage::keyReleased(int key)
{
    const qint16 code = m_state.pageCode;
    const auto in = [code](qint16 low, qint16 high) { return code >= low && code <= high; };
    if (key == Qt::Key_Left && in(pagecode::helpPage(2), pagecode::HelpLast))
        previousPage();
    else if (key == Qt::Key_Right && in(pagecode::HelpFirst, pagecode::helpPage(10)))
        nextPage();
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && in(pagecode::HelpFirst, pagecode::helpPage(9)))
        nextPage();
}

void HelpPage::Image3_Click()
{
    showInstead(m_picture, m_otherPicture);
}

void HelpPage::Image4_Click()
{
    showInstead(m_otherPicture, m_picture);
}

void HelpPage::showInstead(ClickableLabel* hidden, ClickableLabel* shown)
{
    const bool hadKeyboard = hidden->hasFocus();
    shown->show();
    hidden->hide();
    if (hadKeyboard)
        shown->setFocus(Qt::OtherFocusReason); // else Qt would hand it to whatever comes next
}
