#pragma once

#include "export/SheetContent.h"

#include <QByteArray>
#include <QDateTime>

class QPagedPaintDevice;
class QWidget;

// The printed form of a sheet, one layout for the printer, its preview and a PDF file: A4 portrait,
// the title on the first page, page numbers, a block kept on one page unless it alone is taller.
namespace sheetprinter {

// Lays the document out on the device's pages and paints them; the number of pages.
int paint(const sheetcontent::Document& document, QPagedPaintDevice& device);

// The document as the bytes of a PDF file, dated made (the file's creation date, by the program's
// clock rather than the system's).
QByteArray pdfBytes(const sheetcontent::Document& document, const QDateTime& made);

// The print preview in Japanese, printing from it; says so when no printer is installed.
void printWithPreview(const sheetcontent::Document& document, QWidget* parent);

} // namespace sheetprinter
