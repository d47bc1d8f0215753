#include "registry/RegistrationPage.h"

#include "registry/PersonLine.h"

#include "notebook/AppState.h"
#include "notebook/PageCodes.h"
#include "platform/ClickableLabel.h"
#include "platform/CoveredFocus.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"
#include "records/RecordFile.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <array>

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

RegistrationPage::RegistrationPage(AppState& state, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), m_state(state), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Frame3"));
    widgetstyle::makePageFrame(this, kPageColor);

    auto* newHeading = makeLabel(this, QStringLiteral("Label4_3"), QStringLiteral("新しい人を登録します"),
                                 twipsRect(120, 120, 3975, 255));
    newHeading->setCursor(Qt::ArrowCursor);
    newHeading->setFocusPolicy(Qt::NoFocus); // a heading, not a button

    const QStringList captions = {QStringLiteral("自動Ｎｏ"), QStringLiteral("名前")};
    std::array<QLineEdit*, 2> text3; // 0 automatic number (read-only), 1 name
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(captions[i], this);
        caption->setObjectName(QStringLiteral("Label7_%1").arg(i));
        caption->setGeometry(twipsRect(240, 480 + 400 * i, 855, 270));
        text3[i] = new QLineEdit(this);
        text3[i]->setObjectName(QStringLiteral("Text3_%1").arg(i));
        caption->setBuddy(text3[i]); // the box is named by its caption
    }
    m_numberBox = text3[0];
    m_nameBox = text3[1];
    m_numberBox->setGeometry(twipsRect(1140, 480, 855, 270));
    m_numberBox->setReadOnly(true);
    m_nameBox->setGeometry(twipsRect(1140, 880, 2415, 270));
    widgetstyle::keepOnOneLine(m_nameBox);

    m_areaButton = new QPushButton(QStringLiteral("・・・"), this);
    m_areaButton->setObjectName(QStringLiteral("Command1_5"));
    m_areaButton->setToolTip(QStringLiteral("区域番号の追加"));
    m_areaButton->setGeometry(twipsRect(3600, 880, 495, 270));
    m_areaButton->setAccessibleName(m_areaButton->toolTip());
    // Reached by Tab, pressed by Space or Enter; a click leaves the keyboard in the name box.
    m_areaButton->setFocusPolicy(Qt::TabFocus);
    m_areaButton->setAutoDefault(true);

    m_registerButton =
        makeLabel(this, QStringLiteral("Label8"), QStringLiteral("登録して次へ＞＞"), twipsRect(1800, 1320, 2295, 255));
    m_registerButton->setTextColor(kBlue);
    m_registerButton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* deletionHeading = makeLabel(this, QStringLiteral("Label4_4"), QStringLiteral("削除・再登録します"),
                                      twipsRect(120, 1920, 3975, 255));
    deletionHeading->setCursor(Qt::ArrowCursor);
    deletionHeading->setFocusPolicy(Qt::NoFocus);

    m_deletionList = new QListWidget(this);
    m_deletionList->setObjectName(QStringLiteral("List2"));
    m_deletionList->setGeometry(twipsRect(240, 2280, 3735, 2880));
    m_deletionList->setAccessibleName(QStringLiteral("削除・再登録する人"));
    widgetstyle::limitShownText(m_deletionList);

    const QStringList actions = {QStringLiteral("一時削除"), QStringLiteral("完全削除"), QStringLiteral("再登録")};
    std::array<ClickableLabel*, 3> label9; // temporary deletion, complete deletion, re-registration
    for (int i = 0; i < 3; ++i) {
        label9[i] =
            makeLabel(this, QStringLiteral("Label9_%1").arg(i), actions[i], twipsRect(240 + 1260 * i, 5400, 1215, 255));
        label9[i]->setTextColor(kBlue);
        label9[i]->setAlignment(Qt::AlignCenter);
        label9[i]->setFocusPolicy(Qt::StrongFocus);
    }

    m_areaList = new QListWidget(this);
    m_areaList->setObjectName(QStringLiteral("List4"));
    m_areaList->setGeometry(twipsRect(2400, 1160, 1695, 2400));
    m_areaList->setAccessibleName(QStringLiteral("区域番号リスト"));
    m_areaList->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard in the name box
    m_areaList->hide();
    m_areaList->installEventFilter(this);

    // Reading order; the area list comes straight after the button that opens it.
    const QList<QWidget*> chain = {m_numberBox,    m_nameBox, m_areaButton, m_areaList, m_registerButton,
                                   m_deletionList, label9[0], label9[1],    label9[2]};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    new CoveredFocus({m_areaList}, chain, this);

    connect(m_areaButton, &QPushButton::clicked, this, [this] {
        emit listButtonClicked(5);
        toggleAreaList();
    });
    connect(m_registerButton, &ClickableLabel::clicked, this, [this] { Label8_Click(); });
    connect(label9[0], &ClickableLabel::clicked, this, &RegistrationPage::temporarilyDelete);
    connect(label9[1], &ClickableLabel::clicked, this, &RegistrationPage::deleteCompletely);
    connect(label9[2], &ClickableLabel::clicked, this, &RegistrationPage::reRegister);
    connect(m_areaList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List4_Click(item->text()); });
    m_nameBox->installEventFilter(this);
}

bool RegistrationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_areaList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return QWidget::eventFilter(watched, event);
        if (QListWidgetItem* item = m_areaList->currentItem()) {
            // Picked from the keyboard: the keyboard follows the entry into the name box.
            m_nameBox->setFocus();
            List4_Click(item->text());
        }
        return true;
    }
    // Text3_KeyDown: Enter in an empty name box goes on to the deletion list.
    if (watched == m_nameBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && registry::isBlankName(m_nameBox->text()))
            m_deletionList->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void RegistrationPage::enterPage()
{
    m_state.pageCode = pagecode::Registration;
    PrepareRegistrationPage();
    show();
}

bool RegistrationPage::leavePage()
{
    if (hasTypedName() && m_dialogs.question(QStringLiteral("新しい人を保存しますか"), QStringLiteral("ご確認"))) {
        m_state.pageCode = pagecode::Registration;
        Label8_Click();
        return false; // registering moves to the entry page, or stays here
    }
    m_nameBox->clear();
    m_areaList->hide();
    return true;
}

void RegistrationPage::hideAreaList()
{
    if (m_areaList->isVisible())
        m_areaList->hide();
}

void RegistrationPage::PrepareRegistrationPage()
{
    showPlan(registry::PrepareRegistrationPage(m_state.programFolder));
}

void RegistrationPage::showPlan(const registry::RegistrationPlan& plan)
{
    m_plan = plan;
    if (m_plan.full) {
        widgetstyle::setTextColor(m_numberBox, QColor(255, 0, 0));
        m_numberBox->setText(QStringLiteral("Full"));
        m_nameBox->setText(QStringLiteral("データ―がいっぱいです。"));
    } else {
        widgetstyle::setTextColor(m_numberBox, QColor(0, 0, 0));
        m_numberBox->setText(m_plan.nextNumber);
    }
}

bool RegistrationPage::hasTypedName() const
{
    // A full registry's message sits in the name box, but nobody typed it.
    return !m_plan.full && !registry::isBlankName(m_nameBox->text());
}

bool RegistrationPage::Label8_Click()
{
    const QString name = m_nameBox->text();
    if (registry::isBlankName(name) || m_plan.full)
        return false;
    textfile::WriteResult written;
    for (int attempt = 0; attempt < textfile::kRewriteAttempts; ++attempt) {
        // Another program may have registered someone since the page was shown, or does so now.
        const registry::RegistrationPlan now = registry::planForWriting(m_state.programFolder, m_plan);
        if (now.full) {
            showPlan(now);
            return false;
        }
        m_plan = now;
        if (!m_plan.readable) {
            // Writing now would replace a registry we could not read.
            reportWriteResult(m_dialogs,
                              textfile::WriteResult::readFailed(registry::registryPath(m_state.programFolder)));
            return false;
        }
        written = registry::registerPerson(m_state.programFolder, m_plan, name);
        if (written.status != textfile::WriteResult::ChangedElsewhere)
            break;
    }
    if (!reportWriteResult(m_dialogs, written))
        return false;
    emit registered(registry::PersonLine::compose(m_plan.nextNumber, name));
    m_nameBox->clear();
    return true;
}

void RegistrationPage::temporarilyDelete()
{
    changeSelectedLine(registry::LineAction::TemporaryDeletion);
}

void RegistrationPage::deleteCompletely()
{
    changeSelectedLine(registry::LineAction::CompleteDeletion);
}

void RegistrationPage::reRegister()
{
    changeSelectedLine(registry::LineAction::ReRegistration);
}

void RegistrationPage::changeSelectedLine(registry::LineAction action)
{
    QListWidgetItem* item = m_deletionList->currentItem();
    const QString selected = item && item->isSelected() ? item->text() : QString();
    if (selected.isEmpty())
        return;
    const bool temporarilyDeleted = registry::PersonLine(selected).isTemporarilyDeleted();
    const QString title = QStringLiteral("ご確認");
    switch (action) {
    case registry::LineAction::TemporaryDeletion:
        if (temporarilyDeleted
            || !m_dialogs.question(QStringLiteral("この人を一時削除します。データ―は削除されません・・・"), title))
            return;
        break;
    case registry::LineAction::CompleteDeletion:
        if (!m_dialogs.question(QStringLiteral("この人を完全削除します。データ―もすべて削除されます・・・"), title))
            return;
        break;
    case registry::LineAction::ReRegistration:
        if (!temporarilyDeleted)
            return;
        break;
    }
    if (!reportWriteResult(m_dialogs, registry::RewritePersonLine(m_state.programFolder, selected, action)))
        return;
    if (action == registry::LineAction::CompleteDeletion)
        records::removeRecordFile(m_state.programFolder, registry::PersonLine(selected).withoutDeletionMark());
    emit reshowRequested();
}

void RegistrationPage::toggleAreaList()
{
    m_areaList->clear();
    for (const QString& entry : choicelists::readEntries(m_state.programFolder, ChoiceList::Area)) {
        if (!entry.isEmpty())
            m_areaList->addItem(entry);
    }
    m_areaList->setVisible(m_areaList->isHidden());
    if (m_areaList->isVisible())
        m_areaList->raise();
}

void RegistrationPage::List4_Click(const QString& entry)
{
    m_nameBox->setText(m_nameBox->text() + entry);
    m_nameBox->setCursorPosition(m_nameBox->text().size());
    m_areaList->hide();
}

void RegistrationPage::setDeletionList(const QStringList& lines)
{
    widgetstyle::fillList(m_deletionList, lines);
}

void RegistrationPage::showRegistryChanges(const QStringList& deletionLines)
{
    widgetstyle::refillList(m_deletionList, deletionLines);
    if (!isVisible())
        return;
    const registry::RegistrationPlan plan = registry::PrepareRegistrationPage(m_state.programFolder);
    if (hasTypedName()) {
        if (!plan.full)
            showPlan(plan); // the number only; a full registry refuses the name when it is registered
        return;
    }
    const bool wasFull = m_plan.full;
    showPlan(plan);
    if (wasFull && !plan.full)
        m_nameBox->clear(); // the full registry's message, which nobody typed
}
