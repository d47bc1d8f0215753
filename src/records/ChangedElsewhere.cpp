#include "records/ChangedElsewhere.h"

#include "platform/Dialogs.h"
#include "records/RecordFile.h"

#include <QDir>

namespace records {

ChangedElsewhere resolveChangedElsewhere(Dialogs& dialogs, const QString& subject, const QString& noun,
                                         const QString& ifNotKept, const QDateTime& now, const QString& owner,
                                         const QString& typed, const QString& keptAs)
{
    enum { KeepTheirs, Overwrite, KeepBoth };
    const QString title = QStringLiteral("ご確認");
    const int answer = dialogs.choice(
        QStringLiteral("%1でほかのプログラムかパソコンで書き換えられました。どうしますか\n\n"
                       "あちらを残す：書き換えられた%2にします（こちらで直した内容も念のため別のファイルに残します）\n"
                       "こちらで上書き：こちらで直した内容にします（書き換えられた分はなくなります）\n"
                       "両方残す：書き換えられた%2を残し、こちらで直した内容を別のファイルに並べて残します")
            .arg(subject, noun),
        title, {QStringLiteral("あちらを残す"), QStringLiteral("こちらで上書き"), QStringLiteral("両方残す")});
    if (answer == Overwrite)
        return ChangedElsewhere::Overwrite;
    if (answer != KeepTheirs && answer != KeepBoth)
        return ChangedElsewhere::Cancelled;
    const std::optional<QString> kept = writeRecoveryFile(recoveryFolder(), now, owner, typed, keptAs);
    if (!kept) {
        dialogs.warning(QStringLiteral("こちらで直した内容をファイルに残すことができませんでした。") + ifNotKept,
                        title);
        return ChangedElsewhere::Cancelled;
    }
    const QString where = QDir::toNativeSeparators(*kept);
    dialogs.notice(
        answer == KeepTheirs
            ? QStringLiteral(
                  "ほかで書き換えられた%1を残しました。こちらで直した内容は次のファイルに残してあります：\n%2")
                  .arg(noun, where)
            : QStringLiteral("ほかで書き換えられた%1はそのまま残し、こちらで直した内容は次のファイルに残しました：\n%2")
                  .arg(noun, where),
        title);
    return ChangedElsewhere::KeptTheirs;
}

} // namespace records
