#include "platform/Dialogs.h"

#include "platform/TextFile.h"

#include <QDir>

bool reportWriteResult(Dialogs& dialogs, const textfile::WriteResult& result)
{
    const QString title = QStringLiteral("ご確認");
    switch (result.status) {
    case textfile::WriteResult::Ok:
        return true;
    case textfile::WriteResult::Unsavable:
        dialogs.notice(QStringLiteral("保存できない文字が含まれています：「%1」").arg(result.unsavable), title);
        return false;
    case textfile::WriteResult::IoError:
        dialogs.notice(QStringLiteral("ファイルを保存できませんでした：") + QDir::toNativeSeparators(result.path), title);
        return false;
    }
    return false;
}
