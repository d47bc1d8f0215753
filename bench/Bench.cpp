// Times every operation on a full house against what it cannot beat: reading and decoding the bytes.
#include "DataGenerator.h"
#include "Floors.h"
#include "StartupBench.h"
#include "XWire.h"

#include "analysis/AnalysisPage.h"
#include "analysis/ContactAnalysis.h"
#include "app/MainWindow.h"
#include "backup/BackupComparison.h"
#include "backup/Backups.h"
#include "export/SettingsExportPage.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/Dialogs.h"
#include "platform/TextFile.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"
#include "search/SearchIndex.h"
#include "search/SearchText.h"
#include "today/RecordCache.h"
#include "today/TodaySummary.h"
#include "today/WhenAtHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

class BenchClock final : public Clock {
public:
    explicit BenchClock(QDate day) : m_day(day) {}
    QDate today() const override { return m_day; }

private:
    QDate m_day;
};

// Every question is answered OK, as a user exporting again and again would.
class BenchDialogs final : public Dialogs {
public:
    bool question(const QString&, const QString&) override { return true; }
    void notice(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    QString chooseFolder(const QString&, const QString&) override { return {}; }
};

struct Row {
    QString name;
    double medianMs;
    QString floorName;
    double floorMs;
    bool singleAction; // one click or key of the user, bound to one frame
};

int g_runs = 9;

// Median wall time in ms of body, with setup run untimed before each run.
double timeIt(const std::function<void()>& body, const std::function<void()>& setup = {})
{
    std::vector<double> samples;
    for (int i = 0; i < g_runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        body();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return floors::median(samples);
}

} // namespace

// The cost of one call of body for the growth exponents: each sample repeats it for at least
// 20 ms and the least sample counts, so a busy spell of the machine or a sub-millisecond call's
// timer noise does not pass for growth.
double timeSteady(const std::function<void()>& body)
{
    QElapsedTimer once;
    once.start();
    body();
    const double oneMs = std::max(static_cast<double>(once.nsecsElapsed()) / 1e6, 1e-3);
    const int repeats = std::clamp(static_cast<int>(std::ceil(20.0 / oneMs)), 1, 100000);
    double least = std::numeric_limits<double>::max();
    for (int i = 0; i < g_runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < repeats; ++k)
            body();
        least = std::min(least, static_cast<double>(timer.nsecsElapsed()) / 1e6 / repeats);
    }
    return least;
}

// How the core operations grow with the house: each is timed on generated folders of 100, 450
// and 899 persons (520 visits each) and of 52, 520 and 2000 visits (899 persons), and the
// exponent of the growth is printed (1 is linear; the slope of log time over log size).
QString scalingReport(const QDate& today)
{
    struct Size {
        int persons;
        int records;
    };
    const auto exponent = [](double n1, double t1, double n2, double t2) {
        return std::log(t2 / t1) / std::log(n2 / n1);
    };
    const auto measureAll = [&](const Size& size) {
        QTemporaryDir dir;
        benchdata::Options o;
        o.persons = size.persons;
        o.records = size.records;
        o.today = today;
        QString error;
        if (!benchdata::generate(dir.path(), o, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return std::array<double, 4>{};
        }
        const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(dir.path());
        const QString one = QDir(dir.path()).filePath(QStringLiteral("data/hito2/101"));
        const int weekday = today.dayOfWeek() % 7 + 1;
        return std::array<double, 4>{timeSteady([&] { registry::LoadPersonRegistry(dir.path()); }), timeSteady([&] {
                                         analysis::contactList(dir.path(), loaded.personList,
                                                               analysis::Category::Over28Days, today, nullptr, nullptr);
                                     }),
                                     timeSteady([&] { records::CountWeekdays(one); }), timeSteady([&] {
                                         analysis::BuildTodayWeekdayText(dir.path(), loaded.personList, weekday);
                                     })};
    };
    const char* names[] = {"LoadPersonRegistry", "FillContactList (cold)", "one record file",
                           "weekday text (every file)"};
    const QList<Size> byPersons{{100, 520}, {450, 520}, {899, 520}};
    const QList<Size> byRecords{{899, 52}, {899, 520}, {899, 2000}};
    QList<std::array<double, 4>> p, r;
    for (const Size& size : byPersons)
        p << measureAll(size);
    for (const Size& size : byRecords)
        r << measureAll(size);
    std::printf("\n%-28s %32s %32s\n", "scaling (least ms)", "100 / 450 / 899 persons", "52 / 520 / 2000 records");
    // Loading the registry sorts it, so n log n is its floor: its exponent is judged against the
    // exponent of n log n over the same sizes, the others against linear growth.
    const double nLogN = 1 + std::log(std::log(899.0) / std::log(100.0)) / std::log(899.0 / 100.0);
    double worst = 0; // the largest exponent above its floor
    for (int k = 0; k < 4; ++k) {
        const double ep = exponent(100, p[0][k], 899, p[2][k]);
        const double er = exponent(52, r[0][k], 2000, r[2][k]);
        std::printf("%-28s %8.2f %7.2f %7.2f  ^%4.2f %8.2f %7.2f %7.2f  ^%4.2f\n", names[k], p[0][k], p[1][k], p[2][k],
                    ep, r[0][k], r[1][k], r[2][k], er);
        // The registry does not grow with the visits, nor one person's file with the people.
        if (k != 2)
            worst = std::max(worst, ep - (k == 0 ? nLogN : 1.0));
        if (k != 0)
            worst = std::max(worst, er - 1.0);
    }
    std::printf("(the registry is sorted: its floor is n log n, exponent %.2f over these sizes)\n", nLogN);
    return QStringLiteral("; scaling linear or better (n log n for the sorted registry): %1 (largest excess %2)")
        .arg(QLatin1String(worst <= 0.15 ? "yes" : "NO"))
        .arg(worst, 0, 'f', 2);
}

int main(int argc, char** argv)
{
    // The in-process rows need no display; the window rows and one start-up run use the X server.
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    benchdata::Options options;
    QString folderArg;
    bool startup = true;
    bool scaling = true;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--persons")) {
            options.persons = value.toInt();
            ++i;
        } else if (a == QLatin1String("--records")) {
            options.records = value.toInt();
            ++i;
        } else if (a == QLatin1String("--seed")) {
            options.seed = value.toUInt();
            ++i;
        } else if (a == QLatin1String("--runs")) {
            g_runs = qMax(1, value.toInt());
            ++i;
        } else if (a == QLatin1String("--folder")) {
            folderArg = value;
            ++i;
        } else if (a == QLatin1String("--no-startup")) {
            startup = false;
        } else if (a == QLatin1String("--no-scaling")) {
            scaling = false;
        } else {
            std::fprintf(stderr, "usage: revisit_bench [--persons N] [--records N] [--seed S] [--runs N] "
                                 "[--folder DIR] [--no-startup] [--no-scaling]\n");
            return 2;
        }
    }

    QTemporaryDir temporary;
    const QString folder = folderArg.isEmpty() ? temporary.path() : folderArg;
    QElapsedTimer generation;
    generation.start();
    if (!QFileInfo::exists(registry::registryPath(folder))) {
        QString error;
        if (!benchdata::generate(folder, options, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const QStringList files = floors::recordFiles(folder);
    qint64 totalBytes = 0;
    for (const QString& f : files)
        totalBytes += QFileInfo(f).size();
    std::printf("data: %d persons, %d records each, %lld record files, %.1f MB, ready in %.1f s\n", options.persons,
                options.records, static_cast<long long>(files.size()), totalBytes / 1e6, generation.elapsed() / 1e3);

    // Floors: the reading and decoding each operation has to do at the least.
    const QString registryFile = registry::registryPath(folder);
    const double registryFloor = timeIt([&] { floors::readAndDecode(registryFile); });
    const double allFilesFloor = timeIt([&] {
        for (const QString& f : files)
            floors::readAndDecode(f);
    });
    const double firstLinesFloor = timeIt([&] {
        for (const QString& f : files)
            floors::readFirstLine(f);
    });
    const QString personFile = QDir(folder).filePath(QStringLiteral("data/hito2/101"));
    const double oneFileFloor = timeIt([&] { floors::readAndDecode(personFile); });

    std::vector<Row> rows;
    registry::LoadedRegistry loaded;
    rows.push_back({"LoadPersonRegistry", timeIt([&] { loaded = registry::LoadPersonRegistry(folder); }), "registry",
                    registryFloor, true});
    rows.push_back({"PrepareRegistrationPage", timeIt([&] { registry::PrepareRegistrationPage(folder); }), "registry",
                    registryFloor, true});

    const QByteArray original = textfile::readBytes(personFile).value_or(QByteArray());
    records::VisitEntry visit{QStringLiteral("2026/12/24"), QStringLiteral("10:00-11:00"),
                              QStringLiteral("雑誌を配布：「」"), QStringLiteral("研究"),
                              QStringLiteral("一両日中に行く")};
    rows.push_back({"SaveVisitRecord (520 records)",
                    timeIt([&] { records::SaveVisitRecord(folder, QStringLiteral("101  x"), visit); },
                           [&] { textfile::writeBytes(personFile, original); }),
                    "one file", oneFileFloor, true});
    textfile::writeBytes(personFile, original);
    // What a save adds to make sure it never writes over a change made elsewhere: the identity of
    // the registry and of the person's file, looked at again just before the write.
    const double identityCheckMs = timeIt([&] {
        floors::sink = floors::sink + qsizetype(textfile::FileIdentity::of(registryFile).has_value())
                       + qsizetype(textfile::FileIdentity::of(personFile).has_value());
    });
    rows.push_back({"a save's check for a change elsewhere", identityCheckMs, "", 0, true});

    for (int index = 0; index < 4; ++index) {
        const auto category = static_cast<analysis::Category>(index);
        rows.push_back({QStringLiteral("FillContactList %1").arg(401 + index), timeIt([&] {
                            analysis::contactList(folder, loaded.personList, category, options.today, nullptr, nullptr);
                        }),
                        "first lines", firstLinesFloor, true});
    }
    rows.push_back({"List3 selection (first record + weekdays)", timeIt([&] { records::CountWeekdays(personFile); }),
                    "one file", oneFileFloor, true});
    const int today = options.today.dayOfWeek() % 7 + 1;
    rows.push_back({"BuildTodayWeekdayText",
                    timeIt([&] { analysis::BuildTodayWeekdayText(folder, loaded.personList, today); }), "all files",
                    allFilesFloor, false});

    // The copies: the day's copy of the whole house (after the first paint, never in the way of the
    // window), the check that finds nothing changed, and the comparison the 控え window shows.
    const QString copies = backups::backupsFolder(folder);
    const QDateTime morning(options.today, QTime(9, 0));
    const double dailyCopyMs =
        timeIt([&] { backups::takeBackup(folder, morning, false); }, [&] { QDir(copies).removeRecursively(); });
    rows.push_back({"daily copy of the house (takeBackup)", dailyCopyMs, "all files", allFilesFloor, false});
    rows.push_back({"daily check, nothing changed", timeIt([&] { backups::dailyBackup(folder, morning.addDays(1)); }),
                    "all files", allFilesFloor, false});
    const QString newest = backups::listBackups(folder).value(0).path;
    rows.push_back({"控え window: a copy chosen (compare)", timeIt([&] { backupcomparison::compare(folder, newest); }),
                    "", 0, true});
    QDir(copies).removeRecursively();
    // The search: the index built when its window opens with the first query, then one query on
    // the index as a keystroke runs it (each run a fresh query, so no earlier answer is reused).
    rows.push_back({"search: open and first query", timeIt([&] {
                        search::SearchIndex index(folder);
                        index.refresh();
                        floors::sink = floors::sink + qsizetype(index.find(search::queryWords(u"庭")).size());
                    }),
                    "all files", allFilesFloor, false});
    {
        search::SearchIndex index(folder);
        index.refresh();
        const QStringList queries{QStringLiteral("の"), QStringLiteral("研究"), QStringLiteral("ﾀﾅｶ"),
                                  QStringLiteral("さとう　はなこ"), QStringLiteral("zz")};
        for (const QString& query : queries) {
            const QStringList words = search::queryWords(query);
            const qsizetype hits = qsizetype(index.find(words).size());
            rows.push_back({QStringLiteral("search: query \"%1\" (%2 hits)").arg(query).arg(hits),
                            timeIt(
                                [&] {
                                    index.refresh();
                                    floors::sink = floors::sink + qsizetype(index.find(words).size());
                                },
                                [&] {
                                    // Other queries push this one's answer out, so the whole index is searched.
                                    for (int k = 0; k < 8; ++k)
                                        index.find({QStringLiteral("#%1#").arg(k)});
                                }),
                            QString(), 0, true});
        }
        std::printf("search index: %.1f MB held for %.1f MB decoded (%.2fx)\n", index.heldBytes() / 1e6,
                    index.decodedSize() * 2 / 1e6, double(index.heldBytes()) / double(index.decodedSize() * 2));
    }
    // Today's summary and the when-at-home table: the first count reads every record file, a
    // later one only looks at the files' identities.
    rows.push_back({"today: summary, every file read", timeIt([&] {
                        today::RecordCache cache(folder);
                        today::summarizeToday(cache.people(), options.today);
                    }),
                    "all files", allFilesFloor, false});
    today::RecordCache warm(folder);
    const QList<today::Person> people = warm.people();
    rows.push_back(
        {"today: summary again", timeIt([&] { today::summarizeToday(warm.people(), options.today); }), "", 0, true});
    rows.push_back(
        {"today: table counts", timeIt([&] { today::countVisits(people, options.today, false); }), "", 0, true});
    rows.push_back({"today: people of a cell", timeIt([&] {
                        today::peopleOfCell(people, 2, options.today.dayOfWeek() % 7, options.today, false);
                    }),
                    "", 0, true});

    // The user's actions, in the real window on the X server, from a process of its own whose X
    // connections pass through a proxy of this process: each of its timed samples is measured
    // again on the wire, from the XTest request to the last request that put pixels into a window.
    struct WindowRow {
        QString name;
        double ms = 0;
        QString floorName;
        double floorMs = 0;
        double wireMs = 0; // the median of the same samples seen on the wire
    };
    QList<WindowRow> windowRows;
    QString animations;
    QString wireCounts;
    double worstWireRatio = 0; // the row whose figure is farthest from the wire's, as a ratio >= 1
    QString worstWireRow;
    // The search window's peak memory (KiB): the program's peak without it, with it, and the decoded records.
    double peakWithoutSearch = 0;
    double peakWithSearch = 0;
    double decodedRecords = 0;
    if (hasDisplay) {
        XWire wire;
        QString wireError;
        if (!wire.start(&wireError)) {
            std::fprintf(stderr, "the X proxy could not start: %s\n", qPrintable(wireError));
            return 1;
        }
        QProcess windowBench;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), wire.displayName());
        windowBench.setProcessEnvironment(env);
        windowBench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        windowBench.start(QStringLiteral(REVISIT_WINDOW_BENCH),
                          {folder, QStringLiteral("--runs"), QString::number(g_runs)});
        if (!windowBench.waitForFinished(1800000) || windowBench.exitCode() != 0) {
            std::fprintf(stderr, "the window bench failed\n");
            return 1;
        }
        wire.stop();
        const std::vector<XWire::Request> requests = wire.requests();
        QHash<QString, std::vector<double>> wireSamples;
        // What the bursts held: the frames the window bench counted, the requests seen on the wire.
        int framesInWindow = 0, inputsOnWire = 0, putImages = 0, shmPutImages = 0, copyAreas = 0;
        for (const QString& line : QString::fromUtf8(windowBench.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char('\t'));
            if (f.size() == 5 && f[0] == QLatin1String("row"))
                windowRows.push_back({f[1], f[2].toDouble(), f[3], f[4].toDouble()});
            if (f.size() == 4 && f[0] == QLatin1String("memory")) {
                peakWithoutSearch = f[1].toDouble();
                peakWithSearch = f[2].toDouble();
                decodedRecords = f[3].toDouble();
            }
            if (f.size() == 2 && f[0] == QLatin1String("animations"))
                animations = f[1];
            // A sample: its first XTest request on the wire, and the last image request before the
            // quiet after it ended.
            if (f.size() == 6 && f[0] == QLatin1String("sample")) {
                const qint64 start = f[2].toLongLong();
                const qint64 end = f[3].toLongLong();
                framesInWindow += f[5].toInt();
                qint64 input = 0;
                qint64 image = 0;
                for (const XWire::Request& r : requests) {
                    if (r.ns < start || r.ns > end)
                        continue;
                    if (r.kind == XWire::Kind::Input) {
                        ++inputsOnWire;
                        if (input == 0)
                            input = r.ns;
                    } else if (input != 0) {
                        image = r.ns;
                        ++(r.opcode == 72 ? putImages : r.opcode == 62 ? copyAreas : shmPutImages);
                    }
                }
                const double wireMs = input && image ? static_cast<double>(image - input) / 1e6 : 0;
                const double ms = f[4].toDouble();
                if (wireMs <= 0 || std::max(ms / wireMs, wireMs / ms) > 1.2)
                    std::fprintf(stderr, "a sample of \"%s\": %.2f ms in the window, %.2f ms on the X wire\n",
                                 qPrintable(f[1]), ms, wireMs);
                wireSamples[f[1]].push_back(wireMs);
            }
        }
        wireCounts = QStringLiteral("X wire, in the timed bursts: %1 XTest requests; %2 PutImage, %3 ShmPutImage, "
                                    "%4 CopyArea requests for %5 frames counted in the window")
                         .arg(inputsOnWire)
                         .arg(putImages)
                         .arg(shmPutImages)
                         .arg(copyAreas)
                         .arg(framesInWindow);
        for (WindowRow& r : windowRows) {
            // A window's first frame is taken from the burst of its filled-in row: no wire figure of its own.
            if (r.name.startsWith(QLatin1String("window shown:")))
                continue;
            r.wireMs = floors::median(wireSamples.value(r.name));
            const double ratio = r.wireMs > 0 ? std::max(r.ms / r.wireMs, r.wireMs / r.ms) : 0;
            if (r.wireMs <= 0 || ratio > worstWireRatio) {
                worstWireRatio = r.wireMs <= 0 ? std::numeric_limits<double>::infinity() : ratio;
                worstWireRow = r.name;
            }
        }
    } else {
        std::fprintf(stderr, "no display: the real-window rows need an X server (make bench starts Xvfb)\n");
    }

    std::printf("\n%-44s %10s   %-12s %10s %8s\n", "operation", "median ms", "floor", "floor ms", "ratio");
    for (const Row& r : rows) {
        if (r.floorMs > 0)
            std::printf("%-44s %10.2f   %-12s %10.2f %7.2fx\n", qPrintable(r.name), r.medianMs, qPrintable(r.floorName),
                        r.floorMs, r.medianMs / r.floorMs);
        else
            std::printf("%-44s %10.2f\n", qPrintable(r.name), r.medianMs);
    }

    if (!windowRows.isEmpty())
        std::printf("\n%-44s %10s   %-12s %10s %8s %10s\n", "in the window, to the last frame", "median ms", "floor",
                    "floor ms", "ratio", "X wire ms");
    for (const WindowRow& r : windowRows) {
        if (r.floorMs > 0)
            std::printf("window: %-36s %10.2f   %-12s %10.2f %7.2fx %10.2f\n", qPrintable(r.name), r.ms,
                        qPrintable(r.floorName), r.floorMs, r.ms / r.floorMs, r.wireMs);
        else
            std::printf("window: %-36s %10.2f   %-12s %10s %8s %10.2f\n", qPrintable(r.name), r.ms, "", "", "",
                        r.wireMs);
    }
    if (!animations.isEmpty())
        std::printf("animations in the window bench: %s\n", qPrintable(animations));
    if (!wireCounts.isEmpty())
        std::printf("%s\n", qPrintable(wireCounts));

    if (peakWithSearch > 0)
        std::printf("%-44s %10.1f   %-12s %10.1f %7.2fx   (MB over the peak without it)\n",
                    "window: search open, peak memory added", (peakWithSearch - peakWithoutSearch) / 1024, "2x decoded",
                    2 * decodedRecords / 1024, (peakWithSearch - peakWithoutSearch) / (2 * decodedRecords));

    // The goals, judged on what the user feels: the real-window rows.
    double slowestAction = 0;
    QString slowestName;
    double worstFill = 0;
    double exportRatio = 0;
    double coldRatio = 0;
    double tableRatio = 0;
    double searchOpenRatio = 0;
    double searchKeystroke = 0;
    for (const Row& r : rows)
        if (r.name.startsWith(QLatin1String("FillContactList")))
            worstFill = std::max(worstFill, r.medianMs / r.floorMs);
    for (const WindowRow& r : windowRows) {
        if (r.name.startsWith(QLatin1String("selection export")))
            exportRatio = r.ms / r.floorMs;
        else if (r.name.startsWith(QLatin1String("first F4")))
            coldRatio = r.ms / r.floorMs;
        else if (r.name.startsWith(QLatin1String("table: first opening")))
            tableRatio = r.ms / r.floorMs;
        else if (r.name.startsWith(QLatin1String("search: open")))
            searchOpenRatio = r.ms / r.floorMs; // a window of its own, held to its floor
        else if (r.name.endsWith(QLatin1String(", filled in")))
            continue; // fills in as its reading lands; its window shown is the action
        else if (r.ms > slowestAction) {
            slowestAction = r.ms;
            slowestName = r.name;
        }
        if (r.name.startsWith(QLatin1String("search: keystroke")))
            searchKeystroke = r.ms;
    }
    const auto verdict = [](bool ok) { return ok ? "yes" : "NO"; };
    // A window that reads files fills in within 1.5x reading and decoding them on one thread; with
    // two cores or fewer, what it shares out has no core to go to: 2x.
    const bool fewCores = std::thread::hardware_concurrency() <= 2;
    const double fillLimit = fewCores ? 2.0 : 1.5;
    const QString fillText = fewCores ? QStringLiteral("2x") : QStringLiteral("1.5x");
    constexpr double kExportLimit = 1.5;
    QString summary =
        windowRows.isEmpty()
            ? QStringLiteral("summary: real-window rows not measured (no display)")
            : QStringLiteral(
                  "summary: single actions <= 16 ms: %1 (slowest %2 ms, %3); export <= 1.5x floor: %4 (%5x); "
                  "first F4 cold <= 3x cold floor: %6 (%7x)")
                  .arg(QLatin1String(verdict(slowestAction <= 16.0)))
                  .arg(slowestAction, 0, 'f', 2)
                  .arg(slowestName)
                  .arg(QLatin1String(verdict(exportRatio <= kExportLimit)))
                  .arg(exportRatio, 0, 'f', 2)
                  .arg(QLatin1String(verdict(coldRatio <= 3.0)))
                  .arg(coldRatio, 0, 'f', 2);
    if (!windowRows.isEmpty())
        summary += QStringLiteral("; table's first opening <= %1 all files: %2 (%3x)")
                       .arg(fillText)
                       .arg(QLatin1String(verdict(tableRatio <= fillLimit)))
                       .arg(tableRatio, 0, 'f', 2);
    if (!windowRows.isEmpty() && searchOpenRatio > 0) {
        const double added = peakWithSearch - peakWithoutSearch;
        summary += QStringLiteral("; search index built <= %1 floor: %2 (%3x); search keystroke <= 16 ms: %4 (%5 ms); "
                                  "search peak memory <= peak + 2x decoded: %6 (+%7 of %8 MB)")
                       .arg(fillText)
                       .arg(QLatin1String(verdict(searchOpenRatio <= fillLimit)))
                       .arg(searchOpenRatio, 0, 'f', 2)
                       .arg(QLatin1String(verdict(searchKeystroke <= 16.0)))
                       .arg(searchKeystroke, 0, 'f', 2)
                       .arg(QLatin1String(verdict(peakWithSearch > 0 && added <= 2 * decodedRecords)))
                       .arg(added / 1024, 0, 'f', 1)
                       .arg(2 * decodedRecords / 1024, 0, 'f', 1);
    }
    if (!windowRows.isEmpty())
        summary += QStringLiteral("; window figures within 1.2x of the X wire: %1 (farthest %2x, %3)")
                       .arg(QLatin1String(verdict(worstWireRatio <= 1.2)))
                       .arg(worstWireRatio, 0, 'f', 2)
                       .arg(worstWireRow);
    summary += QStringLiteral("; a save's change check <= 1 ms: %1 (%2 ms)")
                   .arg(QLatin1String(verdict(identityCheckMs <= 1.0)))
                   .arg(identityCheckMs, 0, 'f', 3);
    summary += QStringLiteral("; FillContactList <= 2x first lines: %1 (%2x)")
                   .arg(QLatin1String(verdict(worstFill <= 2.0)))
                   .arg(worstFill, 0, 'f', 2);
    // Start-up on the offscreen platform and, with a display, under the X server.
    QStringList platforms{QStringLiteral("offscreen")};
    if (hasDisplay)
        platforms << QStringLiteral("xcb");
    for (const QString& platform : platforms) {
        if (!startup)
            break;
        // Measured from a small process of its own: a child's peak RSS starts at its parent's.
        // A start-up lasts tens of milliseconds, so a busy machine needs many runs for a steady median.
        QProcess measure;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        measure.setProcessEnvironment(env);
        measure.start(QStringLiteral(REVISIT_STARTUP_BENCH),
                      {QStringLiteral(REVISIT_BARE_WINDOW), QStringLiteral(REVISIT_PROGRAM), folder,
                       QStringLiteral("--runs"), QString::number(qMax(g_runs, 21))});
        if (!measure.waitForFinished(120000) || measure.exitCode() != 0) {
            std::fprintf(stderr, "start-up measurement failed: %s\n", measure.readAllStandardError().constData());
            return 1;
        }
        StartupFigures s{};
        for (const QString& line : QString::fromUtf8(measure.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QStringList f = line.simplified().split(QLatin1Char(' '));
            if (f.size() >= 9 && f[0] == QLatin1String("startup.bare")) {
                s.bareMs = f[2].toDouble();
                s.bareRssKiB = f[5].toLong();
                s.bareFrameMs = f[8].toDouble();
            } else if (f.size() >= 9 && f[0] == QLatin1String("startup.revisit")) {
                s.revisitMs = f[2].toDouble();
                s.revisitRssKiB = f[5].toLong();
                s.revisitFrameMs = f[8].toDouble();
            }
        }
        if (s.bareMs <= 0 || s.bareRssKiB <= 0 || s.bareFrameMs <= 0) {
            std::fprintf(stderr, "start-up measurement gave no figures\n");
            return 1;
        }
        // Judged to the first frame done, what the user waits for; to the process's end, the
        // ending after that frame is counted too, and is shown beside it.
        const double frame = s.revisitFrameMs / s.bareFrameMs;
        const double wall = s.revisitMs / s.bareMs;
        const double rss = static_cast<double>(s.revisitRssKiB) / static_cast<double>(s.bareRssKiB);
        std::printf("%-44s %10.2f   %-12s %10.2f %7.2fx\n",
                    qPrintable(QStringLiteral("start-up, %1 (to its first frame)").arg(platform)), s.revisitFrameMs,
                    "bare window", s.bareFrameMs, frame);
        std::printf("%-44s %10.2f   %-12s %10.2f %7.2fx\n",
                    qPrintable(QStringLiteral("start-up, %1 (to the end of the process)").arg(platform)), s.revisitMs,
                    "bare window", s.bareMs, wall);
        std::printf("%-44s %10ld   %-12s %10ld %7.2fx   (KiB)\n",
                    qPrintable(QStringLiteral("start-up, %1 (peak RSS)").arg(platform)), s.revisitRssKiB, "bare window",
                    s.bareRssKiB, rss);
        std::printf("%-44s %10.2f   %-12s %10.2f %7.0f%%\n",
                    qPrintable(QStringLiteral("start-up, %1, then the day's copy").arg(platform)),
                    s.revisitFrameMs + dailyCopyMs, "its share", dailyCopyMs,
                    100.0 * dailyCopyMs / (s.revisitFrameMs + dailyCopyMs));
        summary += QStringLiteral("; start-up %1 to its first frame <= 1.3x: %2 (%3x); peak RSS <= 1.3x: %4 (%5x)")
                       .arg(platform, QLatin1String(verdict(frame <= 1.3)))
                       .arg(frame, 0, 'f', 2)
                       .arg(QLatin1String(verdict(rss <= 1.3)))
                       .arg(rss, 0, 'f', 2);
    }
    if (scaling)
        summary += scalingReport(options.today);
    std::printf("\n%s\n", qPrintable(summary));
    return 0;
}
