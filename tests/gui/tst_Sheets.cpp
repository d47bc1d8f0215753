#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"
#include "analysis/AnalysisPage.h"
#include "app/CoverPage.h"
#include "export/SettingsExportPage.h"
#include "export/SheetContent.h"
#include "export/SheetPrinter.h"
#include "platform/PrintButton.h"
#include "records/EntryPage.h"
#include "today/PersonListWindow.h"
#include "today/WhenAtHomeWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Call = ScriptedDialogs::Call;

namespace {

const QDate kToday(2001, 3, 2); // a Friday
const QDateTime kMade(kToday, QTime(10, 30), Qt::UTC);

// What poppler's tools read from a PDF: its text page by page (form feeds between pages), or the
// page count from its information.
QString popplerSays(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << tool << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Pdf {
    QStringList pages; // each page's text, spaces and line breaks as pdftotext gives them
    int pageCount = 0;
};

Pdf readPdf(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    bytes::writeFile(path, bytes);
    Pdf pdf;
    pdf.pages = popplerSays(QStringLiteral("pdftotext"),
                            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                    .split(QLatin1Char('\f'));
    if (!pdf.pages.isEmpty() && pdf.pages.last().trimmed().isEmpty())
        pdf.pages.removeLast();
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(popplerSays(QStringLiteral("pdfinfo"), {path}));
    pdf.pageCount = pages.hasMatch() ? pages.captured(1).toInt() : -1;
    return pdf;
}

// pdftotext may set a wide line's pieces apart with spaces: compare without them. Qt names the
// font's glyph of a kanji that is also a radical (金, 日) by the radical's code (⾦, ⽇) in the PDF's
// text map; the compatibility form brings it back.
QString squeezed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("\\s")));
}

// A notebook of people, each with the records given (newest first).
void writeHouse(const QString& folder, const QList<std::pair<QString, QString>>& people)
{
    QVERIFY(QDir(folder).mkpath(QStringLiteral("data/hito2")));
    QByteArray registry;
    for (const auto& [line, records] : people) {
        registry += bytes::sjis(line) + "\r\n";
        bytes::writeFile(QDir(folder).filePath(QStringLiteral("data/hito2/") + line.left(3)), bytes::sjis(records));
    }
    bytes::writeFile(QDir(folder).filePath(QStringLiteral("data/hito.kelo")), registry);
}

} // namespace

class TestSheets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char* tool : {"pdftotext", "pdfinfo"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing (bash scripts/bootstrap installs poppler-utils)")
                                    .arg(QString::fromLatin1(tool))));
    }

    void aVisitSheetReadsBackInOrder()
    {
        QTemporaryDir dir;
        writeHouse(dir.path(), {{QStringLiteral("101  田中"),
                                 QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　雑誌を配布\r\n　目標―研究\r\n"
                                                "●　　2001/02/16/金･･･\r\n　\r\n")},
                                {QStringLiteral("102  鈴木"), QStringLiteral("●　　2001/01/21/日･･･\r\n　初回\r\n")},
                                {QStringLiteral("103  山本"), QStringLiteral("\r\n")}});
        const sheetcontent::Document sheet =
            sheetcontent::visitSheet(dir.path(),
                                     {QStringLiteral("102  鈴木"), QStringLiteral("101  田中"),
                                      QStringLiteral("103  山本(???)")},
                                     kToday);
        const Pdf pdf = readPdf(dir, sheetprinter::pdfBytes(sheet, kMade));
        QCOMPARE(pdf.pageCount, 1);
        QCOMPARE(pdf.pages.size(), 1);
        const QString text = squeezed(pdf.pages[0]);
        // The title, then each person with the last visit, in the order chosen, and the page number.
        const QStringList inOrder{QStringLiteral("訪問表2001/03/02(金)"),
                                  QStringLiteral("102鈴木"),
                                  QStringLiteral("最後の訪問2001/01/21(日)（40日前）"),
                                  QStringLiteral("会える曜日日100％月0％"),
                                  QStringLiteral("初回"),
                                  QStringLiteral("101田中"),
                                  QStringLiteral("最後の訪問2001/02/23(金)（7日前）"),
                                  QStringLiteral("金100％"),
                                  QStringLiteral("雑誌を配布"),
                                  QStringLiteral("目標―研究"),
                                  QStringLiteral("103山本"),
                                  QStringLiteral("最後の訪問記録なし"),
                                  QStringLiteral("1/1")};
        qsizetype at = 0;
        for (const QString& expected : inOrder) {
            const QString piece = squeezed(expected);
            const qsizetype found = text.indexOf(piece, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("「%1」 not after %2 in: %3").arg(piece).arg(at).arg(text)));
            at = found + piece.size();
        }
        QVERIFY(!text.contains(QStringLiteral("(???)")));
    }

    void nobodyIsSplitOverTwoPages()
    {
        // Thirty people with a few lines each fill several pages; each stays on one of them.
        QTemporaryDir dir;
        QList<std::pair<QString, QString>> people;
        QStringList lines;
        for (int n = 101; n < 131; ++n) {
            const QString line = QStringLiteral("%1  人%1").arg(n);
            people.append(
                {line, QStringLiteral("●　　2001/02/23/金･･･\r\n　一行目\r\n　目標―二行目\r\n　予定―三行目\r\n")});
            lines << line;
        }
        writeHouse(dir.path(), people);
        const sheetcontent::Document sheet = sheetcontent::visitSheet(dir.path(), lines, kToday);
        const Pdf pdf = readPdf(dir, sheetprinter::pdfBytes(sheet, kMade));
        QVERIFY2(pdf.pageCount >= 3, qPrintable(QString::number(pdf.pageCount)));
        QCOMPARE(pdf.pages.size(), pdf.pageCount);
        for (int n = 101; n < 131; ++n) {
            int onPage = -1;
            for (int page = 0; page < pdf.pages.size(); ++page)
                if (squeezed(pdf.pages[page]).contains(QStringLiteral("%1人%1").arg(n)))
                    onPage = page;
            QVERIFY2(onPage >= 0, qPrintable(QString::number(n)));
            // The person's last line is on the same page as the heading.
            const QString page = squeezed(pdf.pages[onPage]);
            const qsizetype heading = page.indexOf(QStringLiteral("%1人%1").arg(n));
            QVERIFY2(page.indexOf(QStringLiteral("予定―三行目"), heading) > heading, qPrintable(QString::number(n)));
        }
        for (int page = 0; page < pdf.pageCount; ++page)
            QVERIFY2(squeezed(pdf.pages[page]).endsWith(QStringLiteral("%1/%2").arg(page + 1).arg(pdf.pageCount)),
                     qPrintable(pdf.pages[page]));
    }

    void aTalkLongerThanAPageGoesOnOverTheNext()
    {
        QTemporaryDir dir;
        QString talk;
        for (int i = 0; i < 1000; ++i)
            talk += QStringLiteral("話%1〇〇〇〇〇").arg(i % 10);
        writeHouse(dir.path(),
                   {{QStringLiteral("101  田中"),
                     QStringLiteral("●　　2001/02/23/金･･･\r\n　") + talk + QStringLiteral("\r\n　予定―最後の行\r\n")},
                    {QStringLiteral("102  鈴木"), QStringLiteral("●　　2001/02/22/木･･･\r\n　次の人\r\n")}});
        const Pdf pdf = readPdf(dir, sheetprinter::pdfBytes(sheetcontent::visitSheet(dir.path(),
                                                                                     {QStringLiteral("101  田中"),
                                                                                      QStringLiteral("102  鈴木")},
                                                                                     kToday),
                                                            kMade));
        QVERIFY2(pdf.pageCount >= 2, qPrintable(QString::number(pdf.pageCount)));
        // The pages' text, each without its page number at the foot.
        QString all;
        for (int page = 0; page < pdf.pageCount; ++page) {
            const QString text = squeezed(pdf.pages.value(page));
            const QString number = QStringLiteral("%1/%2").arg(page + 1).arg(pdf.pageCount);
            QVERIFY2(text.endsWith(number), qPrintable(text.right(40)));
            all += text.chopped(number.size());
        }
        // Every character of the talk is there, wrapped, in order, then the plan and the next person.
        QVERIFY(all.contains(squeezed(talk)));
        QVERIFY(all.indexOf(QStringLiteral("予定―最後の行")) > all.indexOf(squeezed(talk)));
        QVERIFY(all.indexOf(QStringLiteral("102鈴木")) > all.indexOf(QStringLiteral("予定―最後の行")));
    }

    void aPersonsRecordsNewestFirst()
    {
        QTemporaryDir dir;
        writeHouse(dir.path(), {{QStringLiteral("101  田中"),
                                 QStringLiteral("●　　2001/02/23/金･･･10:00-11:00\r\n　三回目\r\n　予定―次\r\n"
                                                "●　　2001/02/16/金･･･\r\n　二回目\r\n"
                                                "●　　2001/02/09/金･･･\r\n　一回目\r\n")}});
        bytes::writeFile(QDir(dir.path()).filePath(QStringLiteral("data/hito2/101")),
                         bytes::readFile(QDir(dir.path()).filePath(QStringLiteral("data/hito2/101")))
                             + "\x81@\xFF\r\n");
        const Pdf pdf =
            readPdf(dir, sheetprinter::pdfBytes(sheetcontent::personRecords(dir.path(), QStringLiteral("101  田中")),
                                                kMade));
        QCOMPARE(pdf.pageCount, 1);
        // Dated by the program's clock.
        const sheetcontent::Document records = sheetcontent::personRecords(dir.path(), QStringLiteral("101  田中"));
        QVERIFY(sheetprinter::pdfBytes(records, kMade).contains("/CreationDate (D:20010302103000"));
        const QString text = squeezed(pdf.pages.value(0));
        qsizetype at = 0;
        for (const QString& piece :
             {QStringLiteral("田中の記録"), QStringLiteral("2001/02/23/金･･･10:00-11:00"), QStringLiteral("三回目"),
              QStringLiteral("予定―次"), QStringLiteral("2001/02/16"), QStringLiteral("二回目"),
              QStringLiteral("2001/02/09"), QStringLiteral("一回目"), QStringLiteral("\uFFFD")}) {
            const qsizetype found = text.indexOf(squeezed(piece), at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("「%1」 missing in: %2").arg(piece, text)));
            at = found + squeezed(piece).size();
        }
    }
};

// The actions beside the text export, through the main window.
class TestHandouts : public QObject {
    Q_OBJECT

    // Tanaka last met long ago, with a visit planned ahead; Aoki met this week.
    static void writeHouse(const TempProgramFolder& folder)
    {
        folder.write("data/hito.kelo", bytes::sjis(QStringLiteral("101  田中\r\n102  鈴木\r\n")));
        folder.write("data/hito2/101", bytes::sjis(QStringLiteral("●　　2001/03/09/金･･･10:00-11:00\r\n　\r\n"
                                                                  "　予定―雑誌を届ける\r\n"
                                                                  "●　　2001/01/19/金･･･\r\n　前回\r\n")));
        folder.write("data/hito2/102", bytes::sjis(QStringLiteral("●　　2001/02/28/水･･･\r\n　今週\r\n")));
    }

    static SettingsExportPage* exportPage(WindowDriver& d)
    {
        d.click("Label1_4");
        return d.window->settingsExportPage();
    }

private slots:
    void theSpreadsheetGoesWhereChosen()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        SettingsExportPage* page = exportPage(d);
        const QString path = d.folder.file("一覧.csv");
        d.dialogs.answerFile(path);
        control<QAction>(page, "spreadsheetAction")->trigger();
        const QByteArray csv = bytes::readFile(path);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF" + QStringLiteral("番号,名前,状態").toUtf8()));
        QVERIFY(csv.contains(
            QStringLiteral("\r\n101,田中,登録中,2001/01/19,42,１週間以内に会えた人,金,2,2001/03/09\r\n").toUtf8()));
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].kind, Call::SaveFile);
        QCOMPARE(calls[1], Call(Call::Notice, QStringLiteral("書き出しました：") + path, QStringLiteral("ご確認")));

        // Cancelled: nothing written, nothing said.
        QVERIFY(QFile::remove(path));
        d.dialogs.answerFile(QString());
        control<QAction>(page, "spreadsheetAction")->trigger();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(d.dialogs.takeCalls().size(), 1);
    }

    void thePlannedVisitsGoToACalendarFile()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        SettingsExportPage* page = exportPage(d);
        const QString path = d.folder.file("予定.ics");
        d.dialogs.answerFile(path);
        control<QAction>(page, "calendarAction")->trigger();
        const QByteArray ics = bytes::readFile(path);
        QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
        QCOMPARE(ics.count("BEGIN:VEVENT"), 1);
        QVERIFY(ics.contains(QStringLiteral("SUMMARY:田中\r\n").toUtf8()));
        QVERIFY(ics.contains("DTSTART:20010309T100000\r\n"));
        QVERIFY(ics.contains(QStringLiteral("DESCRIPTION:予定：雑誌を届ける\r\n").toUtf8()));
        QCOMPARE(d.dialogs.takeCalls().size(), 2);
    }

    void thePrintedSheetHoldsThePeopleTicked()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        SettingsExportPage* page = exportPage(d);
        QMenu* menu = control<QToolButton>(page, "handoutsButton")->menu();
        emit menu->aboutToShow();
        QVERIFY(!control<QAction>(page, "printAction")->isEnabled()); // nobody chosen
        QVERIFY(!control<QAction>(page, "pdfAction")->isEnabled());
        QVERIFY(control<QAction>(page, "spreadsheetAction")->isEnabled());

        control<QCheckBox>(page, "Check1_3")->click(); // met within a week: both, Tanaka by the plan dated ahead
        emit menu->aboutToShow();
        QVERIFY(control<QAction>(page, "pdfAction")->isEnabled());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("訪問表.pdf"));
        d.dialogs.answerFile(path);
        control<QAction>(page, "pdfAction")->trigger();
        QVERIFY(QFileInfo::exists(path));
        const Pdf pdf = readPdf(dir, bytes::readFile(path));
        QCOMPARE(pdf.pageCount, 1);
        const QString text = squeezed(pdf.pages.value(0));
        QVERIFY2(text.indexOf(squeezed(QStringLiteral("101  田中"))) >= 0, qPrintable(text));
        QVERIFY2(text.indexOf(squeezed(QStringLiteral("102  鈴木"))) >= 0, qPrintable(text));

        // The one person's records when the single-person export is ticked.
        control<QCheckBox>(page, "Check1_5")->click();
        control<QComboBox>(page, "Combo2")->setCurrentText(QStringLiteral("102  鈴木"));
        d.dialogs.answerFile(path);
        control<QAction>(page, "pdfAction")->trigger();
        const QString records = squeezed(readPdf(dir, bytes::readFile(path)).pages.value(0));
        QVERIFY2(records.startsWith(squeezed(QStringLiteral("鈴木 の記録"))), qPrintable(records));
        QVERIFY(!records.contains(squeezed(QStringLiteral("田中"))));
    }

    void everyListOffersItsPeopleOnPaper()
    {
        WindowDriver d;
        writeHouse(d.folder);
        MainWindow& w = d.start();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
        // The PDF each way writes, as poppler reads it.
        const auto pdfFrom = [&](PrintButton* button) {
            QFile::remove(path);
            button->updateAvailable();
            auto* pdf = control<QAction>(button, "pdfAction");
            if (!pdf->isEnabled())
                return QStringLiteral("<nothing to print>");
            d.dialogs.answerFile(path);
            pdf->trigger();
            d.dialogs.takeCalls();
            return squeezed(readPdf(dir, bytes::readFile(path)).pages.join(QString()));
        };
        const QString tanaka = squeezed(QStringLiteral("101  田中"));
        const QString suzuki = squeezed(QStringLiteral("102  鈴木"));
        const QMap<QString, QByteArray> data = bytes::snapshot(d.folder.file("data"));

        // The cover page's list of the people met more than a month ago: nobody here.
        QTRY_VERIFY(!w.coverPage()->counting());
        w.coverPage()->openList(0);
        QCOMPARE(pdfFrom(control<PrintButton>(w.coverPage()->listWindow(), "Print")),
                 QStringLiteral("<nothing to print>"));
        // The people met within a week... by the when-at-home table's cell of Fridays 10-11.
        w.coverPage()->openTable();
        WhenAtHomeWindow* table = w.coverPage()->tableWindow();
        auto* grid = control<QTableWidget>(table, "Table");
        QTRY_VERIFY(grid->item(2, 5) && !grid->item(2, 5)->text().isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(2, 5)).center());
        const QString cell = pdfFrom(control<PrintButton>(table, "Print"));
        QVERIFY2(cell.contains(tanaka) && !cell.contains(suzuki), qPrintable(cell));
        table->close();

        // The analysis page's category on show.
        d.key(Qt::Key_F4);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right); // to the people met within a week
        QCOMPARE(itemsOf(control<QListWidget>(w.analysisPage(), "List3")).size(), 2);
        const QString category = pdfFrom(control<PrintButton>(w.analysisPage(), "Print"));
        QVERIFY2(category.contains(tanaka) && category.contains(suzuki), qPrintable(category));
        QVERIFY(category.indexOf(squeezed(QStringLiteral("訪問表"))) == 0);

        // The entry page, for the person chosen: the person's records.
        d.key(Qt::Key_F2);
        selectIn(control<QListWidget>(w.entryPage(), "List1"), QStringLiteral("102  鈴木"));
        d.click("Label4_2");
        QCOMPARE(d.pageCode(), qint16(202));
        QVERIFY(control<PrintButton>(w.entryPage(), "Print")->isVisible());
        const QString records = pdfFrom(control<PrintButton>(w.entryPage(), "Print"));
        QVERIFY2(records.startsWith(squeezed(QStringLiteral("鈴木 の記録")))
                     && records.contains(QStringLiteral("今週")),
                 qPrintable(records));
        d.click("Label4_1"); // back, nothing typed
        QVERIFY(!control<PrintButton>(w.entryPage(), "Print")->isVisible());
        // Every sheet only read: the notebook is as it was, byte for byte.
        QCOMPARE(bytes::snapshot(d.folder.file("data")), data);
    }

    void aFileThatCannotBeWrittenIsTheUsualWarning()
    {
        WindowDriver d;
        writeHouse(d.folder);
        d.start();
        SettingsExportPage* page = exportPage(d);
        const QString path = d.folder.file("ない/一覧.csv");
        d.dialogs.answerFile(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("一覧.csv")));
        control<QAction>(page, "spreadsheetAction")->trigger();
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1],
                 Call(Call::Warning,
                      QStringLiteral("ファイルを保存できませんでした：%1\n保存先のフォルダーがありません。").arg(path),
                      QStringLiteral("ご確認")));
        QVERIFY(!QFileInfo::exists(d.folder.file("ない")));
    }
};

REVISIT_TEST(TestSheets)
REVISIT_TEST(TestHandouts)
#include "tst_Sheets.moc"
