#include "export/SheetPrinter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>

#include <vector>

namespace sheetprinter {

namespace {

constexpr qreal kMarginMm = 15;
constexpr qreal kTitlePoints = 16;
constexpr qreal kTextPoints = 10.5;

struct Row {
    enum Kind { Heading, Text, Rule, Gap };
    Kind kind = Text;
    QString text;
    qreal height = 0;
};
using Block = std::vector<Row>;

struct Fonts {
    QFont title;
    QFont heading;
    QFont text;
};

Fonts fontsFor()
{
    Fonts fonts;
    fonts.text.setPointSizeF(kTextPoints);
    fonts.heading = fonts.text;
    fonts.heading.setBold(true);
    fonts.title.setPointSizeF(kTitlePoints);
    fonts.title.setBold(true);
    return fonts;
}

// The lines a text wraps into at the width, breaking anywhere when a word is wider than the page.
QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
{
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

Block layOut(const sheetcontent::Block& block, const Fonts& fonts, QPaintDevice* device, qreal width)
{
    const qreal headingHeight = QFontMetricsF(fonts.heading, device).lineSpacing();
    const qreal lineHeight = QFontMetricsF(fonts.text, device).lineSpacing();
    Block rows;
    for (const QString& line : wrapped(block.heading, fonts.heading, device, width))
        rows.push_back({Row::Heading, line, headingHeight});
    for (const QString& text : block.lines)
        for (const QString& line : wrapped(text, fonts.text, device, width))
            rows.push_back({Row::Text, line, lineHeight});
    for (int i = 0; i < block.ruledLines; ++i)
        rows.push_back({Row::Rule, {}, lineHeight * 1.6});
    rows.push_back({Row::Gap, {}, lineHeight});
    return rows;
}

qreal heightOf(const Block& block)
{
    qreal height = 0;
    for (const Row& row : block)
        height += row.height;
    return height;
}

} // namespace

int paint(const sheetcontent::Document& document, QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const Fonts fonts = fontsFor();
    // The painter's area is the page inside the margins, in device pixels.
    const QRectF area(QPointF(0, 0), QSizeF(device.width(), device.height()));
    const qreal footer = QFontMetricsF(fonts.text, &device).lineSpacing() * 1.5;
    const qreal pageHeight = area.height() - footer;
    const qreal titleHeight = QFontMetricsF(fonts.title, &device).lineSpacing() * 1.8;

    // First the pages: which rows go on which, each block whole where it fits on a page.
    std::vector<std::vector<Row>> pages(1);
    qreal used = titleHeight;
    for (const sheetcontent::Block& content : document.blocks) {
        const Block block = layOut(content, fonts, &device, area.width());
        const qreal height = heightOf(block);
        if (used + height > pageHeight && height <= pageHeight && used > 0) {
            pages.emplace_back();
            used = 0;
        }
        for (const Row& row : block) {
            // A block taller than a page goes on over the next, row by row.
            if (used + row.height > pageHeight && used > 0) {
                pages.emplace_back();
                used = 0;
            }
            pages.back().push_back(row);
            used += row.height;
        }
    }

    const int count = static_cast<int>(pages.size());
    const QPen rule(QColor(150, 150, 150), device.logicalDpiY() / 200.0);
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            device.newPage();
        qreal y = 0;
        if (page == 0) {
            painter.setFont(fonts.title);
            painter.drawText(QRectF(0, 0, area.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop, document.title);
            y = titleHeight;
        }
        for (const Row& row : pages[page]) {
            switch (row.kind) {
            case Row::Heading:
            case Row::Text:
                painter.setFont(row.kind == Row::Heading ? fonts.heading : fonts.text);
                painter.drawText(QRectF(0, y, area.width(), row.height), Qt::AlignLeft | Qt::AlignVCenter, row.text);
                break;
            case Row::Rule:
                painter.setPen(rule);
                painter.drawLine(QPointF(0, y + row.height), QPointF(area.width(), y + row.height));
                painter.setPen(QPen());
                break;
            case Row::Gap: break;
            }
            y += row.height;
        }
        painter.setFont(fonts.text);
        painter.drawText(QRectF(0, area.height() - footer, area.width(), footer), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("%1 / %2").arg(page + 1).arg(count));
    }
    painter.end();
    return count;
}

QByteArray pdfBytes(const sheetcontent::Document& document, const QDateTime& made)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("再訪問ノート"));
        paint(document, writer);
    }
    // Qt dates the file by the system's clock; the program's own clock says when it was made.
    // Same length, so no offset of the file moves.
    QByteArray pdf = buffer.data();
    const QByteArray mark = "/CreationDate (D:";
    const qsizetype at = pdf.indexOf(mark);
    const QByteArray date = made.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (at >= 0 && pdf.size() >= at + mark.size() + date.size())
        pdf.replace(at + mark.size(), date.size(), date);
    return pdf;
}

void printWithPreview(const sheetcontent::Document& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    if (noPrinter)
        printer.setOutputFormat(QPrinter::PdfFormat); // the preview still shows the sheet
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(noPrinter ? QStringLiteral("印刷プレビュー（プリンターがありません。PDFに保存できます）")
                                     : QStringLiteral("印刷プレビュー"));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { paint(document, *target); });
    preview.exec();
}

} // namespace sheetprinter
