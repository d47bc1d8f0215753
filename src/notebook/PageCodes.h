#pragma once

#include <QtGlobal>

// A page of the window, in the order of the page buttons; End is the button that ends the program.
// The page switch and the page buttons take one (the requested page is the one last asked for).
enum class Page : qint16 { Cover, Entry, Registration, Analysis, SettingsExport, Help, End };

// The page frames, Cover..Help, and the page buttons, Cover..End.
constexpr int kPageCount = 6;
constexpr int kPageButtonCount = 7;

// The page code names the page on show and the step within it; buttons and keys act by it.
namespace pagecode {

constexpr qint16 StartUp = 101;            // cover page at start, no page opened yet
constexpr qint16 EntryChoosing = 201;      // entry page: choosing the person to write about
constexpr qint16 EntryWriting = 202;       // entry page: writing the visit of the chosen person
constexpr qint16 EntryRecords = 203;       // entry page: reading and correcting earlier records
constexpr qint16 Registration = 301;       // registration and deletion page
constexpr qint16 AnalysisOver28Days = 401; // analysis categories, in paging order
constexpr qint16 AnalysisWithin28Days = 402;
constexpr qint16 AnalysisWithin14Days = 403;
constexpr qint16 AnalysisWithin7Days = 404;
constexpr qint16 HelpFirst = 501;      // help page 1
constexpr qint16 HelpLast = 511;       // help page 11, the version page
constexpr qint16 SettingsExport = 601; // settings and export page

// The code of help page 1..11.
constexpr qint16 helpPage(int number)
{
    return static_cast<qint16>(HelpFirst - 1 + number);
}

// An entry or the records are open on the entry page: leaving stores them.
constexpr bool entryOpen(qint16 code)
{
    return code == EntryWriting || code == EntryRecords;
}

constexpr bool isAnalysis(qint16 code)
{
    return code >= AnalysisOver28Days && code <= AnalysisWithin7Days;
}

} // namespace pagecode
