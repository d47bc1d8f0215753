#pragma once

#include <QString>

// Medians over the runs: wall time from spawn to exit and from spawn to the first frame done, and peak
// resident set size.
struct StartupFigures {
    double bareMs, revisitMs;
    double bareFrameMs, revisitFrameMs;
    long bareRssKiB, revisitRssKiB;
};

// Starts the bare window and the real program (a copy of it placed in programFolder, which it then uses as its
// program folder) runs times each, offscreen, each quitting after its first paint. A run that fails, crashes or
// takes longer than 20 s is reported on stderr and ends the calling program with exit code 1.
StartupFigures measureStartup(const QString& bareExe, const QString& revisitExe, const QString& programFolder,
                              int runs);
