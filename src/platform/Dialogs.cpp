#include "platform/Dialogs.h"

#include "platform/TextFile.h"

#include <QDebug>
#include <QDir>

#include <cerrno>

int Dialogs::choice(const QString&, const QString&, const QStringList&)
{
    return -1;
}

QString Dialogs::chooseFileToSave(const QString&, const QString&, const QString&)
{
    return {};
}

QString failureReason(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("ディスクがいっぱいです。");
    case EACCES:
    case EPERM: return QStringLiteral("この場所に書き込む許可がありません。");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("保存先のフォルダーがありません。");
    case EROFS: return QStringLiteral("保存先は読み取り専用です。");
    case EIO: return QStringLiteral("ディスクの読み書きでエラーが起きました。");
    case ELOOP: return QStringLiteral("ファイルの場所にシンボリックリンクがあります。");
    case EISDIR: return QStringLiteral("ファイルの場所にフォルダーがあります。");
    case ENXIO: return QStringLiteral("ファイルの場所に普通のファイルでないものがあります。");
    default: return QString();
    }
}

bool reportWriteResult(Dialogs& dialogs, const textfile::WriteResult& result)
{
    const QString title = QStringLiteral("ご確認");
    switch (result.status) {
    case textfile::WriteResult::Ok: return true;
    case textfile::WriteResult::Unsavable:
        dialogs.notice(QStringLiteral("保存できない文字が含まれています：「%1」").arg(result.unsavable), title);
        return false;
    case textfile::WriteResult::IoError:
    case textfile::WriteResult::ReadFailed:
    case textfile::WriteResult::ReadOnly:
    case textfile::WriteResult::ChangedElsewhere: {
        qWarning().noquote() << QDir::toNativeSeparators(result.path) + QStringLiteral(": ") + result.errorString;
        QString text = QStringLiteral("ファイルを保存できませんでした：") + QDir::toNativeSeparators(result.path);
        if (result.status == textfile::WriteResult::ReadOnly)
            text += QStringLiteral("\n読み取り専用で開いています。");
        else if (result.status == textfile::WriteResult::ChangedElsewhere)
            text +=
                QStringLiteral("\n保存する間に、別の所でこのファイルが書き換えられました。もう一度保存してください。");
        else if (const QString reason = failureReason(result.error); !reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        dialogs.warning(text, title);
        return false;
    }
    case textfile::WriteResult::Unsynced: {
        // The new text is the file: the step is done, but the disk may not hold it yet.
        qWarning().noquote() << QDir::toNativeSeparators(result.path) + QStringLiteral(": ") + result.errorString;
        QString text =
            QStringLiteral("保存の仕上げでディスクがエラーを知らせました：") + QDir::toNativeSeparators(result.path)
            + QStringLiteral("\n内容はファイルに入りましたが、ディスクにはまだ書き込まれていないかもしれません。");
        if (const QString reason = failureReason(result.error); !reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        dialogs.warning(text, title);
        return true;
    }
    }
    return false;
}
