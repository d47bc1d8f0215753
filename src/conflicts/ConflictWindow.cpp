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
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 560);

    auto* note = new QLabel(
        QStringLiteral(
            "同期しているもう一台のパソコンと同じファイルが同時に変えられ、両方の内容が残っています。"
            "どちらを残すか選んでください。手放した側も消さずに、このパソコンの利用者フォルダーに移します。"),
        this);
    note->setWordWrap(true);

    copyList = new QListWidget(this);
    copyList->setObjectName(QStringLiteral("copyList"));
    copyList->setAccessibleName(QStringLiteral("食い違いの一覧"));

    oursCaption = new QLabel(this);
    oursCaption->setObjectName(QStringLiteral("oursCaption"));
    oursCaption->setWordWrap(true);
    theirsCaption = new QLabel(this);
    theirsCaption->setObjectName(QStringLiteral("theirsCaption"));
    theirsCaption->setWordWrap(true);
    oursText = new QPlainTextEdit(this);
    oursText->setObjectName(QStringLiteral("oursText"));
    widgetstyle::letTabMoveOn(oursText);
    oursText->setAccessibleName(QStringLiteral("こちらの内容"));
    theirsText = new QPlainTextEdit(this);
    theirsText->setObjectName(QStringLiteral("theirsText"));
    widgetstyle::letTabMoveOn(theirsText);
    theirsText->setAccessibleName(QStringLiteral("あちらの内容"));
    auto* sides = new QHBoxLayout;
    for (auto [caption, text] : {std::pair{oursCaption, oursText}, std::pair{theirsCaption, theirsText}}) {
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        caption->setBuddy(text); // which file a side is, read with it
        auto* column = new QVBoxLayout;
        column->addWidget(caption);
        column->addWidget(text);
        sides->addLayout(column);
    }

    reasonLabel = new QLabel(this);
    reasonLabel->setObjectName(QStringLiteral("reasonLabel"));
    reasonLabel->setWordWrap(true);
    outcomeLabel = new QLabel(this);
    outcomeLabel->setObjectName(QStringLiteral("outcomeLabel"));
    accessibleroles::exposeAsStatus(outcomeLabel); // what a resolution did is read as it lands
    outcomeLabel->setWordWrap(true);
    outcomeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outcomeLabel->setFocusPolicy(Qt::NoFocus); // read as it changes, never a stop of Tab

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        b->setAutoDefault(false);
        return b;
    };
    keepOursButton = button("keepOursButton", QStringLiteral("こちらを残す"));
    keepTheirsButton = button("keepTheirsButton", QStringLiteral("あちらを残す"));
    mergeButton = button("mergeButton", QStringLiteral("両方の記録をまとめる"));
    closeButton = button("closeButton", QStringLiteral("閉じる"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keepOursButton);
    buttons->addWidget(keepTheirsButton);
    buttons->addWidget(mergeButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(copyList, 1);
    layout->addLayout(sides, 3);
    layout->addWidget(reasonLabel);
    layout->addLayout(buttons);
    layout->addWidget(outcomeLabel);

    // Both sides on the way to the buttons: read by keyboard, they are what the choice rests on.
    setTabOrder(copyList, oursText);
    setTabOrder(oursText, theirsText);
    setTabOrder(theirsText, keepOursButton);
    setTabOrder(keepOursButton, keepTheirsButton);
    setTabOrder(keepTheirsButton, mergeButton);
    setTabOrder(mergeButton, closeButton);

    connect(copyList, &QListWidget::currentRowChanged, this, &ConflictWindow::showChosen);
    connect(keepOursButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::KeepOurs); });
    connect(keepTheirsButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::KeepTheirs); });
    connect(mergeButton, &QPushButton::clicked, this, [this] { resolveChosen(Resolution::Merge); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    refresh();
    copyList->setFocus();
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
    const QSignalBlocker quiet(copyList);
    copyList->clear();
    int row = m_copies.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_copies.size(); ++i) {
        const ConflictCopy& copy = m_copies[i];
        copyList->addItem(copy.shownCopy + formText(copy));
        if (copy.path == was)
            row = int(i);
    }
    if (m_copies.isEmpty())
        copyList->addItem(QStringLiteral("食い違いはありません"));
    copyList->setCurrentRow(row < 0 ? 0 : row);
    showChosen();
}

const ConflictCopy* ConflictWindow::chosen() const
{
    const int row = copyList->currentRow();
    return row >= 0 && row < m_copies.size() ? &m_copies[row] : nullptr;
}

void ConflictWindow::showChosen()
{
    const ConflictCopy* copy = chosen();
    keepOursButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::KeepOurs));
    keepTheirsButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::KeepTheirs));
    mergeButton->setEnabled(copy && conflicts::canResolve(*copy, Resolution::Merge));
    if (!copy) {
        oursCaption->clear();
        theirsCaption->clear();
        oursText->clear();
        theirsText->clear();
        reasonLabel->clear();
        return;
    }
    QString oursNote;
    QString theirsNote;
    const QStringList ours = sideLines(copy->dataPath, copy->dataIdentity.has_value(), &oursNote);
    const QStringList theirs = sideLines(copy->path, copy->copyIdentity.has_value(), &theirsNote);
    if (copy->form != ConflictCopy::Form::File)
        theirsNote = formText(*copy);
    oursCaption->setText(QStringLiteral("こちら：%1 %2").arg(copy->shownData, oursNote));
    theirsCaption->setText(
        QStringLiteral("あちら：%1（%2、別のパソコン %3）%4")
            .arg(copy->shownCopy, whenText(copy->name.when), QString::fromLatin1(copy->name.device), theirsNote));
    const auto [oursDiffer, theirsDiffer] = differing(ours, theirs);
    markDifferingLines(oursText, ours, oursDiffer, QColor(255, 210, 210));
    markDifferingLines(theirsText, theirs, theirsDiffer, QColor(200, 240, 200));
    if (textfile::isReadOnly()) {
        reasonLabel->setText(QStringLiteral("読み取り専用で開いているため、どちらかに決めることはできません。"));
        keepOursButton->setEnabled(false);
        keepTheirsButton->setEnabled(false);
        mergeButton->setEnabled(false);
    } else if (!copy->actionable())
        reasonLabel->setText(QStringLiteral("これはふつうのファイルではないか、名前を読めないため、ここでは扱えません。"
                                            "ファイルを手で確かめてください。"));
    else if (copy->kind != ConflictCopy::Kind::Record)
        reasonLabel->setText(QStringLiteral("「両方の記録をまとめる」は記録のファイルにだけ使えます。"
                                            "このファイルは、どちらかを残してください。"));
    else
        reasonLabel->clear();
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
        outcomeLabel->setText(r.keptAt.isEmpty()
                                  ? doneText(how)
                                  : doneText(how)
                                        + QStringLiteral("手放した側は次の場所に残してあります：%1").arg(r.keptAt));
        if (r.write.toReport())
            reportWriteResult(m_dialogs, r.write);
        emit resolved(resolving.kind);
        break;
    }
    refresh();
    copyList->setFocus();
}
