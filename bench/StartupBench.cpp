// Start-up of the real program against a bare Qt window: wall time and peak memory, medians over fresh processes.
#include "StartupBench.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("revisit_startup_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the start-up of revisit against a bare Qt window."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program (default 15)."),
                                        QStringLiteral("N"), QStringLiteral("15"));
    parser.addOption(runsOption);
    parser.addPositionalArgument(QStringLiteral("bare"), QStringLiteral("The bare window executable."));
    parser.addPositionalArgument(QStringLiteral("revisit"), QStringLiteral("The revisit executable."));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Program folder to run revisit in."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    bool runsOk = false;
    const int runs = parser.value(runsOption).toInt(&runsOk);
    if (positional.size() != 3 || !runsOk || runs < 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    const StartupFigures f = measureStartup(positional[0], positional[1], positional[2], runs);
    std::printf("startup.bare      wall %5.1f ms   rss %6ld KiB   frame %5.1f ms\n", f.bareMs, f.bareRssKiB,
                f.bareFrameMs);
    std::printf("startup.revisit   wall %5.1f ms   rss %6ld KiB   frame %5.1f ms\n", f.revisitMs, f.revisitRssKiB,
                f.revisitFrameMs);
    std::printf("startup ratio     wall %5.2f     rss %5.2f       frame %5.2f\n", f.revisitMs / f.bareMs,
                static_cast<double>(f.revisitRssKiB) / static_cast<double>(f.bareRssKiB),
                f.revisitFrameMs / f.bareFrameMs);
    return 0;
}
