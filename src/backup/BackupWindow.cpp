#include "backup/BackupWindow.h"

#include "backup/BackupComparison.h"
#include "backup/BackupRunner.h"
#include "notebook/DateText.h"
#include "platform/AccessibleRoles.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/WidgetStyle.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("ご確認");
const QString kUnchanged = QStringLiteral("いちばん新しい控えから変わりがないので、新しい控えは取りませんでした。");

QString whenText(const QDateTime& when)
{
    return datetext::format(when.date()) + QLatin1Char(' ') + when.time().toString(QStringLiteral("HH:mm:ss"));
}

QString countText(int value)
{
    return value < 0 ? QStringLiteral("？") : QString::number(value);
}

QString sizeText(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("？");
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

} // namespace

void markDifferingLines(QPlainTextEdit* editor, const QStringList& lines, const QList<bool>& differs,
                        const QColor& colour)
{
    editor->setPlainText(lines.join(QLatin1Char('\n')));
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = editor->document()->firstBlock();
    for (qsizetype i = 0; block.isValid() && i < differs.size(); ++i, block = block.next()) {
        if (!differs[i])
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(colour);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
    }
    editor->setExtraSelections(marks);
}

void reportCopy(Dialogs& dialogs, const backups::TakeResult& result)
{
    if (result.outcome == backups::TakeResult::Failed) {
        reportWriteResult(dialogs, result.write);
        return;
    }
    if (result.outcome == backups::TakeResult::Taken && result.write.toReport())
        reportWriteResult(dialogs, result.write); // taken, but its folder's sync failed
    if (result.outcome != backups::TakeResult::Taken || result.leftOut.isEmpty())
        return;
    QString text = QStringLiteral("次のファイルは控えに入れられませんでした（ほかのファイルは控えに入れました）：");
    for (const filetree::LeftOut& left : result.leftOut) {
        text += QLatin1Char('\n') + QDir::toNativeSeparators(left.why.path);
        if (const QString reason = failureReason(left.why.error); !reason.isEmpty())
            text += QLatin1Char('\n') + reason;
    }
    dialogs.warning(text, kTitle);
}

BackupWindow::BackupWindow(const QString& programFolder, const Clock& clock, Dialogs& dialogs, BackupRunner& runner,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(programFolder), m_clock(clock), m_dialogs(dialogs), m_runner(runner)
{
    setObjectName(QStringLiteral("BackupWindow"));
    widgetstyle::closeOnEscape(this);
    accessibleroles::exposeAsWindow(this);
    setWindowTitle(QStringLiteral("控え"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 620);

    auto* note =
        new QLabel(QStringLiteral(
                       "控えは、データ（「data」と「kelo設定.ini」）の写しです。その日最初の起動のときに自動で取ります"
                       "（前の控えから変わりがなければ取りません）。\n"
                       "控えは「%1」の中の普通のフォルダーです。開いて中を見たり、手でコピーしたりできます。")
                       .arg(QDir::toNativeSeparators(backups::backupsFolder(programFolder))),
                   this);
    note->setObjectName(QStringLiteral("noteLabel"));
    // Wrapped text a mouse can select is a text document of its own, laid out afresh for every
    // width the layout tries as the window opens: half the opening's work. It is read, not copied.
    note->setWordWrap(true);

    m_copyList = new QTreeWidget(this);
    m_copyList->setObjectName(QStringLiteral("copyList"));
    m_copyList->setAccessibleName(QStringLiteral("控えの一覧"));
    m_copyList->setHeaderLabels(
        {QStringLiteral("日時"), QStringLiteral("人数"), QStringLiteral("記録数"), QStringLiteral("大きさ")});
    m_copyList->setRootIsDecorated(false);
    m_copyList->setUniformRowHeights(true);
    m_copyList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_takeNowButton = new QPushButton(QStringLiteral("今すぐ控えを取る"), this);
    m_takeNowButton->setObjectName(QStringLiteral("takeNowButton"));
    m_saveElsewhere = new QPushButton(QStringLiteral("別の場所にも保存…"), this);
    m_saveElsewhere->setObjectName(QStringLiteral("saveElsewhere"));
    m_saveElsewhere->setToolTip(
        QStringLiteral("いちばん新しい控えを、選んだフォルダー（USBメモリーなど）にコピーします"));
    m_restoreButton = new QPushButton(QStringLiteral("この控えに戻す"), this);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    auto* buttons = new QHBoxLayout;
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    accessibleroles::exposeAsStatus(m_statusLabel); // a copy's end is read as it lands
    m_statusLabel->setWordWrap(true);
    buttons->addWidget(m_takeNowButton);
    buttons->addWidget(m_saveElsewhere);
    buttons->addWidget(m_statusLabel, 1);
    buttons->addWidget(m_restoreButton);

    m_previewLabel = new QLabel(this);
    m_previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_previewLabel->setWordWrap(true);
    m_changeList = new QListWidget(this);
    m_changeList->setObjectName(QStringLiteral("changeList"));
    m_changeList->setUniformItemSizes(true);
    m_changeList->setAccessibleName(QStringLiteral("この控えに戻すと変わる人"));

    m_nowText = new QPlainTextEdit(this);
    m_nowText->setObjectName(QStringLiteral("nowText"));
    widgetstyle::letTabMoveOn(m_nowText);
    m_copyText = new QPlainTextEdit(this);
    m_copyText->setObjectName(QStringLiteral("copyText"));
    widgetstyle::letTabMoveOn(m_copyText);
    auto* texts = new QHBoxLayout;
    for (auto [editor, caption] : {std::pair{m_nowText, "今の記録"}, std::pair{m_copyText, "控えの記録"}}) {
        editor->setReadOnly(true);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(editor);
        editor->setAccessibleName(label->text());
        column->addWidget(label);
        column->addWidget(editor);
        texts->addLayout(column);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_copyList, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_previewLabel);
    layout->addWidget(m_changeList, 1);
    layout->addLayout(texts, 3);

    setTabOrder(m_copyList, m_takeNowButton);
    setTabOrder(m_takeNowButton, m_saveElsewhere);
    setTabOrder(m_saveElsewhere, m_restoreButton);
    setTabOrder(m_restoreButton, m_changeList);
    setTabOrder(m_changeList, m_nowText);
    setTabOrder(m_nowText, m_copyText);

    connect(m_copyList, &QTreeWidget::currentItemChanged, this, &BackupWindow::showPreview);
    connect(m_changeList, &QListWidget::currentRowChanged, this, &BackupWindow::showRecords);
    connect(m_takeNowButton, &QPushButton::clicked, this, &BackupWindow::takeNow);
    connect(m_saveElsewhere, &QPushButton::clicked, this, &BackupWindow::saveNewestElsewhere);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupWindow::restoreChosen);

    // The window is there at once; the copies, each read to count it, fill it in as they land.
    m_saveElsewhere->setEnabled(false);
    m_restoreButton->setEnabled(false);
    m_previewLabel->setText(QStringLiteral("控えを読んでいます…"));
    m_landing.start<Filled>([folder = m_folder] { return readFill(folder); }, [this](Filled& filled) { fill(filled); });
}

BackupWindow::Filled BackupWindow::readFill(const QString& programFolder)
{
    Filled filled;
    filled.copies = backups::listBackups(programFolder);
    if (!filled.copies.isEmpty())
        filled.newest = backupcomparison::compare(programFolder, filled.copies.first().path);
    return filled;
}

void BackupWindow::fill(Filled& filled)
{
    if (m_listed)
        return; // read afresh meanwhile
    m_copies = std::move(filled.copies);
    if (filled.newest)
        m_compared.emplace(m_copies.first().path, std::move(*filled.newest));
    showCopies(QString());
    m_compared.reset();
}

void BackupWindow::refresh()
{
    const backups::BackupInfo* before = chosen();
    const QString chosenName = before ? before->name : QString();
    m_copies = backups::listBackups(m_folder);
    showCopies(chosenName);
}

void BackupWindow::showCopies(const QString& chosenName)
{
    m_listed = true;
    m_copyList->clear();
    for (const backups::BackupInfo& copy : m_copies) {
        auto* item = new QTreeWidgetItem(m_copyList, {whenText(copy.taken), countText(copy.persons),
                                                      countText(copy.records), sizeText(copy.bytes)});
        for (int column = 1; column < 4; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_saveElsewhere->setEnabled(!m_copies.isEmpty());
    m_takeNowButton->setEnabled(!m_runner.busy());
    if (m_runner.busy())
        m_statusLabel->setText(QStringLiteral("控えを取っています…"));
    int row = 0;
    for (int i = 0; i < m_copies.size(); ++i)
        if (m_copies[i].name == chosenName)
            row = i;
    if (!m_copies.isEmpty())
        m_copyList->setCurrentItem(m_copyList->topLevelItem(row));
    else
        showPreview();
}

const backups::BackupInfo* BackupWindow::chosen() const
{
    const int row = m_copyList->currentItem() ? m_copyList->indexOfTopLevelItem(m_copyList->currentItem()) : -1;
    return row >= 0 && row < m_copies.size() ? &m_copies[row] : nullptr;
}

void BackupWindow::showPreview()
{
    m_changeList->clear();
    m_nowText->clear();
    m_copyText->clear();
    const backups::BackupInfo* copy = chosen();
    m_restoreButton->setEnabled(copy != nullptr);
    if (!copy) {
        m_previewLabel->setText(QStringLiteral("控えはまだありません。"));
        return;
    }
    const backupcomparison::Comparison c = m_compared && m_compared->first == copy->path
                                               ? m_compared->second
                                               : backupcomparison::compare(m_folder, copy->path);
    if (c.identical()) {
        m_previewLabel->setText(QStringLiteral("この控えは今のデータと同じです。"));
        return;
    }
    m_previewLabel->setText(
        QStringLiteral("この控えに戻すと：増える人 %1、いなくなる人 %2、名前の変わる人 %3、記録の変わる人 %4%5")
            .arg(c.added.size())
            .arg(c.removed.size())
            .arg(c.renamed.size())
            .arg(c.records.size())
            .arg(c.otherFilesDiffer ? QStringLiteral("（入力用の一覧か設定も変わります）") : QString()));
    for (const QString& line : c.added)
        m_changeList->addItem(QStringLiteral("増える：") + line);
    for (const QString& line : c.removed)
        m_changeList->addItem(QStringLiteral("いなくなる：") + line);
    for (const auto& [now, then] : c.renamed)
        m_changeList->addItem(QStringLiteral("名前が変わる：%1 → %2").arg(now, then));
    for (const backupcomparison::RecordChange& r : c.records) {
        auto* item = new QListWidgetItem(backupcomparison::changeText(r), m_changeList);
        item->setData(Qt::UserRole, r.file);
    }
}

void BackupWindow::showRecords()
{
    const backups::BackupInfo* copy = chosen();
    const QListWidgetItem* item = m_changeList->currentItem();
    const QByteArray file = item ? item->data(Qt::UserRole).toByteArray() : QByteArray();
    if (!copy || file.isEmpty()) {
        m_nowText->clear();
        m_copyText->clear();
        return;
    }
    const auto [now, then] = backupcomparison::recordLines(m_folder, copy->path, file);
    const auto [nowDiffers, thenDiffers] = backupcomparison::differingLines(now, then);
    markDifferingLines(m_nowText, now, nowDiffers, QColor(255, 210, 210));
    markDifferingLines(m_copyText, then, thenDiffers, QColor(200, 240, 200));
}

void BackupWindow::takeNow()
{
    m_takeNowButton->setEnabled(false);
    m_statusLabel->setText(QStringLiteral("控えを取っています…"));
    const QString folder = m_folder;
    const QDateTime now = m_clock.now();
    QPointer<BackupWindow> self(this);
    Dialogs& dialogs = m_dialogs;
    // Handed back through the runner, so that a failure is said even when the window was closed.
    m_runner.run(
        [folder, now] {
            backups::TakeResult r = backups::takeBackup(folder, now, true);
            if (r.outcome == backups::TakeResult::Taken)
                backups::rotate(folder, now.date());
            return r;
        },
        &m_runner,
        [self, &dialogs](const backups::TakeResult& r) {
            reportCopy(dialogs, r);
            if (r.outcome == backups::TakeResult::Unchanged && self)
                dialogs.notice(kUnchanged, kTitle);
            if (self)
                self->copyEnded(r);
        });
}

void BackupWindow::copyEnded(const backups::TakeResult& result)
{
    if (result.outcome == backups::TakeResult::Taken)
        refresh();
    else
        m_takeNowButton->setEnabled(!m_runner.busy());
    switch (result.outcome) {
    case backups::TakeResult::Taken:
        m_statusLabel->setText(QStringLiteral("控えを取りました：") + whenText(result.copy.taken));
        break;
    case backups::TakeResult::Unchanged: m_statusLabel->setText(kUnchanged); break;
    case backups::TakeResult::Failed: m_statusLabel->setText(QStringLiteral("控えを取れませんでした。")); break;
    }
}

void BackupWindow::saveNewestElsewhere()
{
    if (m_copies.isEmpty())
        return;
    const QString folder =
        m_dialogs.chooseFolder(QStringLiteral("控えを保存するフォルダーを選んでください"), QString());
    if (folder.isEmpty())
        return;
    const textfile::WriteResult r = backups::copyNewestTo(m_folder, folder);
    if (reportWriteResult(m_dialogs, r))
        m_dialogs.notice(QStringLiteral("控えを保存しました：") + QDir::toNativeSeparators(r.path), kTitle);
}

void BackupWindow::restoreChosen()
{
    // A copy under way ends first: the restore's own copy and its moves never meet it.
    m_runner.finish();
    const backups::BackupInfo* copy = chosen();
    if (!copy)
        return;
    const backups::BackupInfo target = *copy;
    const QString prompt = QStringLiteral("%1 の控え（%2人、記録%3件）に戻しますか\n"
                                          "今のデータは、先に新しい控えとして残します。")
                               .arg(whenText(target.taken), countText(target.persons), countText(target.records));
    if (!m_dialogs.question(prompt, kTitle))
        return;
    if (beforeRestore && !beforeRestore())
        return;
    const textfile::WriteResult r = backups::restoreBackup(m_folder, target.path, m_clock.now());
    refresh();
    if (!reportWriteResult(m_dialogs, r))
        return;
    emit restored();
}
