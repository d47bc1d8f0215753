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

    Label4_3 = makeLabel(this, QStringLiteral("Label4_3"), QStringLiteral("新しい人を登録します"),
                         twipsRect(120, 120, 3975, 255));
    Label4_3->setCursor(Qt::ArrowCursor);
    Label4_3->setFocusPolicy(Qt::NoFocus); // a heading, not a button

    const QStringList captions = {QStringLiteral("自動Ｎｏ"), QStringLiteral("名前")};
    for (int i = 0; i < 2; ++i) {
        Label7[i] = new QLabel(captions[i], this);
        Label7[i]->setObjectName(QStringLiteral("Label7_%1").arg(i));
        Label7[i]->setGeometry(twipsRect(240, 480 + 400 * i, 855, 270));
        Text3[i] = new QLineEdit(this);
        Text3[i]->setObjectName(QStringLiteral("Text3_%1").arg(i));
        Label7[i]->setBuddy(Text3[i]); // the box is named by its caption
    }
    Text3[0]->setGeometry(twipsRect(1140, 480, 855, 270));
    Text3[0]->setReadOnly(true);
    Text3[1]->setGeometry(twipsRect(1140, 880, 2415, 270));
    widgetstyle::keepOnOneLine(Text3[1]);

    Command1_5 = new QPushButton(QStringLiteral("・・・"), this);
    Command1_5->setObjectName(QStringLiteral("Command1_5"));
    Command1_5->setToolTip(QStringLiteral("区域番号の追加"));
    Command1_5->setGeometry(twipsRect(3600, 880, 495, 270));
    Command1_5->setAccessibleName(Command1_5->toolTip());
    // Reached by Tab, pressed by Space or Enter; a click leaves the keyboard in the name box.
    Command1_5->setFocusPolicy(Qt::TabFocus);
    Command1_5->setAutoDefault(true);

    Label8 =
        makeLabel(this, QStringLiteral("Label8"), QStringLiteral("登録して次へ＞＞"), twipsRect(1800, 1320, 2295, 255));
    Label8->setTextColor(kBlue);
    Label8->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label4_4 = makeLabel(this, QStringLiteral("Label4_4"), QStringLiteral("削除・再登録します"),
                         twipsRect(120, 1920, 3975, 255));
    Label4_4->setCursor(Qt::ArrowCursor);
    Label4_4->setFocusPolicy(Qt::NoFocus);

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setGeometry(twipsRect(240, 2280, 3735, 2880));
    List2->setAccessibleName(QStringLiteral("削除・再登録する人"));
    widgetstyle::limitShownText(List2);

    const QStringList actions = {QStringLiteral("一時削除"), QStringLiteral("完全削除"), QStringLiteral("再登録")};
    for (int i = 0; i < 3; ++i) {
        Label9[i] =
            makeLabel(this, QStringLiteral("Label9_%1").arg(i), actions[i], twipsRect(240 + 1260 * i, 5400, 1215, 255));
        Label9[i]->setTextColor(kBlue);
        Label9[i]->setAlignment(Qt::AlignCenter);
        Label9[i]->setFocusPolicy(Qt::StrongFocus);
    }

    List4 = new QListWidget(this);
    List4->setObjectName(QStringLiteral("List4"));
    List4->setGeometry(twipsRect(2400, 1160, 1695, 2400));
    List4->setAccessibleName(QStringLiteral("区域番号リスト"));
    List4->setFocusPolicy(Qt::TabFocus); // a click leaves the keyboard in the name box
    List4->hide();
    List4->installEventFilter(this);

    // Reading order; the area list comes straight after the button that opens it.
    const QList<QWidget*> chain = {Text3[0], Text3[1],  Command1_5, List4,    Label8,
                                   List2,    Label9[0], Label9[1],  Label9[2]};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    new CoveredFocus({List4}, chain, this);

    connect(Command1_5, &QPushButton::clicked, this, [this] {
        emit listButtonClicked(5);
        toggleAreaList();
    });
    connect(Label8, &ClickableLabel::clicked, this, [this] { Label8_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Label9[i], &ClickableLabel::clicked, this, [this, i] { Label9_Click(i); });
    connect(List4, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { List4_Click(item->text()); });
    Text3[1]->installEventFilter(this);
}

bool RegistrationPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List4 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
            return QWidget::eventFilter(watched, event);
        if (QListWidgetItem* item = List4->currentItem()) {
            // Picked from the keyboard: the keyboard follows the entry into the name box.
            Text3[1]->setFocus();
            List4_Click(item->text());
        }
        return true;
    }
    // Text3_KeyDown: Enter in an empty name box goes on to the deletion list.
    if (watched == Text3[1] && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && registry::isBlankName(Text3[1]->text()))
            List2->setFocus();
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
    Text3[1]->clear();
    List4->hide();
    return true;
}

void RegistrationPage::hideAreaList()
{
    if (List4->isVisible())
        List4->hide();
}

void RegistrationPage::PrepareRegistrationPage()
{
    showPlan(registry::PrepareRegistrationPage(m_state.programFolder));
}

void RegistrationPage::showPlan(const registry::RegistrationPlan& plan)
{
    m_plan = plan;
    if (m_plan.full) {
        widgetstyle::setTextColor(Text3[0], QColor(255, 0, 0));
        Text3[0]->setText(QStringLiteral("Full"));
        Text3[1]->setText(QStringLiteral("データ―がいっぱいです。"));
    } else {
        widgetstyle::setTextColor(Text3[0], QColor(0, 0, 0));
        Text3[0]->setText(m_plan.nextNumber);
    }
}

bool RegistrationPage::hasTypedName() const
{
    // A full registry's message sits in the name box, but nobody typed it.
    return !m_plan.full && !registry::isBlankName(Text3[1]->text());
}

bool RegistrationPage::Label8_Click()
{
    const QString name = Text3[1]->text();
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
    Text3[1]->clear();
    return true;
}

void RegistrationPage::Label9_Click(int index)
{
    QListWidgetItem* item = List2->currentItem();
    const QString selected = item && item->isSelected() ? item->text() : QString();
    if (selected.isEmpty())
        return;
    const bool temporarilyDeleted = registry::PersonLine(selected).isTemporarilyDeleted();
    const QString title = QStringLiteral("ご確認");
    registry::LineAction action;
    switch (index) {
    case 0:
        if (temporarilyDeleted
            || !m_dialogs.question(QStringLiteral("この人を一時削除します。データ―は削除されません・・・"), title))
            return;
        action = registry::LineAction::TemporaryDeletion;
        break;
    case 1:
        if (!m_dialogs.question(QStringLiteral("この人を完全削除します。データ―もすべて削除されます・・・"), title))
            return;
        action = registry::LineAction::CompleteDeletion;
        break;
    case 2:
        if (!temporarilyDeleted)
            return;
        action = registry::LineAction::ReRegistration;
        break;
    default: return;
    }
    if (!reportWriteResult(m_dialogs, registry::RewritePersonLine(m_state.programFolder, selected, action)))
        return;
    if (action == registry::LineAction::CompleteDeletion)
        records::removeRecordFile(m_state.programFolder, registry::PersonLine(selected).withoutDeletionMark());
    emit reshowRequested();
}

void RegistrationPage::toggleAreaList()
{
    List4->clear();
    for (const QString& entry : choicelists::readEntries(m_state.programFolder, ChoiceList::Area)) {
        if (!entry.isEmpty())
            List4->addItem(entry);
    }
    List4->setVisible(List4->isHidden());
    if (List4->isVisible())
        List4->raise();
}

void RegistrationPage::List4_Click(const QString& entry)
{
    Text3[1]->setText(Text3[1]->text() + entry);
    Text3[1]->setCursorPosition(Text3[1]->text().size());
    List4->hide();
}

void RegistrationPage::setDeletionList(const QStringList& lines)
{
    widgetstyle::fillList(List2, lines);
}

void RegistrationPage::showRegistryChanges(const QStringList& deletionLines)
{
    widgetstyle::refillList(List2, deletionLines);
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
        Text3[1]->clear(); // the full registry's message, which nobody typed
}
