#pragma once

#include "export/SheetContent.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Dialogs;
class QWidget;

// What the user takes along or hands to other programs: the printed sheet, its PDF, the spreadsheet
// of everyone and the planned visits for a calendar. Each reads only; each file is written whole
// or not at all, to where the user chose in the usual chooser, which opens beside the text export.
namespace handouts {

// The chooser's start: the given name in the folder the text export goes to.
QString startPath(const QString& exportPath, const QString& fileName);

// Each asks for the file, writes it and says where; false when cancelled or not written.
bool saveSpreadsheet(Dialogs& dialogs, const QString& programFolder, const QString& exportPath, const QDate& today);
bool saveCalendar(Dialogs& dialogs, const QString& programFolder, const QString& exportPath, const QDateTime& now);
bool savePdf(Dialogs& dialogs, const sheetcontent::Document& document, const QString& exportPath, const QDateTime& now);

// The print preview of the document, printing from it.
void print(const sheetcontent::Document& document, QWidget* parent);

// The captions of the files for other programs (print and PDF: PrintButton's).
inline QString spreadsheetCaption()
{
    return QStringLiteral("CSVに書き出す…");
}
inline QString calendarCaption()
{
    return QStringLiteral("予定をカレンダーに書き出す…");
}

} // namespace handouts
