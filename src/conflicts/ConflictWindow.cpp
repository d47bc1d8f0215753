#include "conflicts/ConflictWindow.h"

#include "backup/BackupComparison.h"
#include "backup/BackupWindow.h"
#include "notebook/DateText.h"
#include "platform/AccessibleRoles.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/WidgetStyle.h"
#include "records/RecordFile.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using conflicts::ConflictCopy;
using conflicts::Resolution;

const QString kTitle = QStringLiteral("別のパソコンとの食い違い");

QString formText(const ConflictCopy& copy)
{
    switch (copy.form) {
    case ConflictCopy::Form::Folder: return QStringLiteral("（フォルダーです）");
    case ConflictCopy::Form::Link: return QStringLiteral("（シンボリックリンクです）");
    case ConflictCopy::Form::Special: return QStringLiteral("（ふつうのファイルではありません）");
    case ConflictCopy::Form::File: break;
    }
    return QString();
}

// A side's lines as the lists show text, undecodable bytes kept as they read them; a note in
// place of what is no file or is empty.
QStringList sideLines(const QByteArray& native, bool isFile, QString* note)
{
    if (!isFile) {
        *note = QStringLiteral("（ファイルがありません）");
        return {};
    }
    const std::optional<QByteArray> bytes = textfile::readBytes(QFile::decodeName(native));
    if (!bytes) {
        *note = QStringLiteral("（読めません）");
        return {};
    }
    if (bytes->isEmpty())
        *note = QStringLiteral("（空のファイルです）");
    QStringList lines = textfile::decodeLines(*bytes);
    for (QString& line : lines)
        line = widgetstyle::shownText(line); // a damaged file's endless line, shown by its start
    return lines;
}

// The lines that differ, when working them out stays quick; a side as long as a damaged file's
// is shown unmarked.
std::pair<QList<bool>, QList<bool>> differing(const QStringList& ours, const QStringList& theirs)
{
    constexpr qsizetype kMostCompared = 4'000'000;
    if (ours.size() * theirs.size() <= kMostCompared)
        return backupcomparison::differingLines(ours, theirs);
    return {QList<bool>(ours.size(), false), QList<bool>(theirs.size(), false)};
}

QString whenText(const QDateTime& when)
{
    return when.isValid()
               ? datetext::format(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"))
               : QStringLiteral("？");
}

QString doneText(Resolution how)
{
    switch (how) {
    case Resolution::KeepOurs: return QStringLiteral("こちらを残しました。");
    case Resolution::KeepTheirs: return QStringLiteral("あちらを残しました。");
    case Resolution::Merge: return QStringLiteral("両方の記録をまとめました。");
    }
    return QString();
}

} // namespace

ConflictWindow::ConflictWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(programFolder), m_clock(clock), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("ConflictWindow"));
    setWindowTitle(kTitle);
    accessibleroles::exposeAsWindow(this);
    widgetstyle::closeOnEscape(this);
    widgetstyle::hideWhenClosed(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 560);

    auto* note = new QLabel(
        QStringLiteral(
            "同期しているもう一台のパソコンと同じファイルが同時に変えられ、両方の内容が残っています。"
            "どちらを残すか選んでください。手放した側も消さずに、このパソコンの利用者フォルダーに移します。"),
        this);
    note->setWordWrap(true);

    m_copyList = new QListWidget(this);
    m_copyList->setObjectName(QStringLiteral("copyList"));
    m_copyList->setAccessibleName(QStringLiteral("食い違いの一覧"));

    m_oursCaption = new QLabel(this);
    m_oursCaption->setObjectName(QStringLiteral("oursCaption"));
    m_oursCaption->setWordWrap(true);
    m_theirsCaption = new QLabel(this);
    m_theirsCaption->setObjectName(QStringLiteral("theirsCaption"));
    m_theirsCaption->setWordWrap(true);
    m_oursText = new QPlainTextEdit(this);
    m_oursText->setObjectName(QStringLiteral("oursText"));
    widgetstyle::letTabMoveOn(m_oursText);
    m_oursText->setAccessibleName(QStringLiteral("こちらの内容"));
    m_theirsText = new QPlainTextEdit(this);
    m_theirsText->setObjectName(QStringLiteral("theirsText"));
    widgetstyle::letTabMoveOn(m_theirsText);
    m_theirsText->setAccessibleName(QStringLiteral("あちらの内容"));
    auto* sides = new QHBoxLayout;
    for (auto [caption, text] : {std::pair{m_oursCaption, m_oursText}, std::pair{m_theirsCaption, m_theirsText}}) {
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        caption->setBuddy(text); // which file a side is, read with it
        auto* column = new QVBoxLayout;
        column->addWidget(caption);
        column->addWidget(text);
        sides->addLayout(column);
    }

    m_reasonLabel = new QLabel(this);
    m_reasonLabel->setObjectName(QStringLiteral("reasonLabel"));
    m_reasonLabel->setWordWrap(true);
    m_outcomeLabel = new QLabel(this);
    m_outcomeLabel->setObjectName(QStringLiteral("outcomeLabel"));
    accessibleroles::exposeAsStatus(m_outcomeLabel); // what a resolution did is read as it lands
    m_outcomeLabel->setWordWrap(true);
    m_outcomeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_outcomeLabel->setFocusPolicy(Qt::NoFocus); // read as it changes, never a stop of Tab

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    m_keepOursButton = button("keepOursButton", QStringLiteral("こちらを残す"));
    m_keepTheirsButton = button("keepTheirsButton", QStringLiteral("あちらを残す"));
    m_mergeButton = button("mergeButton", QStringLiteral("両方の記録をまとめる"));
    m_closeButton = button("closeButton", QStringLiteral("閉じる"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_keepOursButton);
    buttons->addWidget(m_keepTheirsButton);
    buttons->addWidget(m_mergeButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_copyList, 1);
    layout->addLayout(sides, 3);
    layout->addWidget(m_reasonLabel);
    layout->addLayout(buttons);
    layout->addWidget(m_outcomeLabel);

    // Both sides on the way to the buttons: read by keyboard, they are what the choice rests on.
    setTabOrder(m_copyList, m_oursText);
    setTabOrder(m_oursText, m_theirsText);
    setTabOrder(m_theirsText, m_keepOursButton);
    setTabOrder(m_keepOursButton, m_keepTheirsButton);
    setTabOrder(m_keepTheirsButton, m_mergeButton);
    setTabOrder(m_mergeButton, m_closeButton);

    connect(m_copyList, &QListWidget::currentRowChanged, this, &ConflictWindow::showChosen);
    connect(m_keepOursButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::KeepOurs); });
    connect(m_keepTheirsButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::KeepTheirs); });
    connect(m_mergeButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::Merge); });
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);

    refresh();
    m_copyList->setFocus();
}

bool ConflictWindow::event(QEvent* event)
{
    // Copies that came or went while the window was behind another are shown when it comes back.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

void ConflictWindow::refresh()
{
    const QByteArray was = chosen() ? chosen()->path : QByteArray();
    m_copies = conflicts::findConflictCopies(m_folder);
    const QSignalBlocker quiet(m_copyList);
    m_copyList->clear();
    int row = m_copies.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_copies.size(); ++i) {
        const ConflictCopy& copy = m_copies[i];
        m_copyList->addItem(copy.shownCopy + formText(copy));
        if (copy.path == was)
            row = int(i);
    }
    if (m_copies.isEmpty())
        m_copyList->addItem(QStringLiteral("食い違いはありません"));
    m_copyList->setCurrentRow(row < 0 ? 0 : row);
    showChosen();
}

void ConflictWindow::focusCopyList()
{
    m_copyList->setFocus();
}

const ConflictCopy* ConflictWindow::chosen() const
{
    const int row = m_copyList->currentRow();
    return row >= 0 && row < m_copies.size() ? &m_copies[row] : nullptr;
}

void ConflictWindow::showChosen()
{
    const ConflictCopy* copy = chosen();
    m_keepOursButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::KeepOurs));
    m_keepTheirsButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::KeepTheirs));
    m_mergeButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::Merge));
    if (!copy) {
        m_oursCaption->clear();
        m_theirsCaption->clear();
        m_oursText->clear();
        m_theirsText->clear();
        m_reasonLabel->clear();
        return;
    }
    QString oursNote;
    QString theirsNote;
    const QStringList ours = sideLines(copy->dataPath, copy->dataIdentity.has_value(), &oursNote);
    const QStringList theirs = sideLines(copy->path, copy->copyIdentity.has_value(), &theirsNote);
    if (copy->form != ConflictCopy::Form::File)
        theirsNote = formText(*copy);
    m_oursCaption->setText(QStringLiteral("こちら：%1 %2").arg(copy->shownData, oursNote));
    m_theirsCaption->setText(
        QStringLiteral("あちら：%1（%2、別のパソコン %3）%4")
            .arg(copy->shownCopy, whenText(copy->name.when), QString::fromLatin1(copy->name.device), theirsNote));
    const auto [oursDiffer, theirsDiffer] = differing(ours, theirs);
    markDifferingLines(m_oursText, ours, oursDiffer, QColor(255, 210, 210));
    markDifferingLines(m_theirsText, theirs, theirsDiffer, QColor(200, 240, 200));
    if (textfile::isReadOnly()) {
        m_reasonLabel->setText(QStringLiteral("読み取り専用で開いているため、どちらかに決めることはできません。"));
        m_keepOursButton->setEnabled(false);
        m_keepTheirsButton->setEnabled(false);
        m_mergeButton->setEnabled(false);
    } else if (!copy->actionable())
        m_reasonLabel->setText(
            QStringLiteral("これはふつうのファイルではないか、名前を読めないため、ここでは扱えません。"
                           "ファイルを手で確かめてください。"));
    else if (copy->kind != ConflictCopy::Kind::Record)
        m_reasonLabel->setText(QStringLiteral("「両方の記録をまとめる」は記録のファイルにだけ使えます。"
                                              "このファイルは、どちらかを残してください。"));
    else
        m_reasonLabel->clear();
}

void ConflictWindow::resolveChosen(Resolution how)
{
    const ConflictCopy* copy = chosen();
    if (!copy || !conflicts::canResolve(*copy, how))
        return;
    const ConflictCopy resolving = *copy;
    const conflicts::Resolved r = conflicts::resolve(resolving, how, m_clock.now(), records::recoveryFolder());
    switch (r.outcome) {
    case conflicts::Resolved::Changed:
        m_dialogs.notice(QStringLiteral(
                             "このファイルは、表示したあとでほかから変えられました。いまの内容を表示します。"),
                         kTitle);
        break;
    case conflicts::Resolved::Failed: reportWriteResult(m_dialogs, r.write); break;
    case conflicts::Resolved::Done:
        m_outcomeLabel->setText(r.keptAt.isEmpty()
                                    ? doneText(how)
                                    : doneText(how)
                                          + QStringLiteral("手放した側は次の場所に残してあります：%1").arg(r.keptAt));
        if (r.write.toReport())
            reportWriteResult(m_dialogs, r.write);
        emit resolved(resolving.kind);
        break;
    }
    refresh();
    m_copyList->setFocus();
}
