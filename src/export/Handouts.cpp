#include "export/Handouts.h"

#include "export/ExportText.h"
#include "export/PeopleTable.h"
#include "export/PlannedVisits.h"
#include "export/SheetPrinter.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"

#include <QDir>

namespace handouts {

namespace {

// Writes the bytes to a file the user chooses, then says where they went.
bool saveChosen(Dialogs& dialogs, const QString& prompt, const QString& start, const QString& filter,
                const QByteArray& bytes)
{
    const QString path = dialogs.chooseFileToSave(prompt, start, filter);
    if (path.isEmpty())
        return false;
    if (!reportWriteResult(dialogs, textfile::writeBytes(path, bytes, textfile::Destination::UsersChoice)))
        return false;
    dialogs.notice(QStringLiteral("書き出しました：") + QDir::toNativeSeparators(path), QStringLiteral("ご確認"));
    return true;
}

} // namespace

QString startPath(const QString& exportPath, const QString& fileName)
{
    return QDir(exporttext::chooserStartFolder(exportPath)).filePath(fileName);
}

bool saveSpreadsheet(Dialogs& dialogs, const QString& programFolder, const QString& exportPath, const QDate& today)
{
    return saveChosen(dialogs, QStringLiteral("CSVファイルの保存先"),
                      startPath(exportPath, QStringLiteral("再訪問の一覧.csv")), QStringLiteral("CSV (*.csv)"),
                      peopletable::csvBytes(peopletable::peopleRows(programFolder, today), today));
}

bool saveCalendar(Dialogs& dialogs, const QString& programFolder, const QString& exportPath, const QDateTime& now)
{
    return saveChosen(dialogs, QStringLiteral("カレンダーファイルの保存先"),
                      startPath(exportPath, QStringLiteral("再訪問の予定.ics")), QStringLiteral("iCalendar (*.ics)"),
                      plannedvisits::calendarBytes(plannedvisits::plannedVisits(programFolder, now.date()), now));
}

bool savePdf(Dialogs& dialogs, const sheetcontent::Document& document, const QString& exportPath, const QDateTime& now)
{
    // Named after the title, which may hold what no file name can (a person's name with "/").
    const QString name = records::fileNamePart(document.title).trimmed();
    return saveChosen(dialogs, QStringLiteral("PDFの保存先"),
                      startPath(exportPath,
                                (name.isEmpty() ? QStringLiteral("再訪問") : name) + QStringLiteral(".pdf")),
                      QStringLiteral("PDF (*.pdf)"), sheetprinter::pdfBytes(document, now));
}

void print(const sheetcontent::Document& document, QWidget* parent)
{
    sheetprinter::printWithPreview(document, parent);
}

} // namespace handouts
