// The registry of people read from an arbitrary data/hito.kelo.
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "registry/PersonRegistry.h"

#include <algorithm>

namespace {

bool isPermutation(QStringList a, QStringList b)
{
    if (a.size() != b.size())
        return false;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void checkLoaded(const QStringList& lines)
{
    const registry::LoadedRegistry loaded = registry::LoadPersonRegistry(fuzz::programFolder());
    if (lines.isEmpty()) {
        fuzz::check(loaded.personLines.isEmpty() && loaded.sorted.isEmpty() && loaded.personList.isEmpty()
                        && loaded.deletionList.isEmpty() && loaded.personLastIndex == -1,
                    "an empty registry gave lines");
        return;
    }
    fuzz::check(loaded.personLines == lines, "personLines are not the file's lines");
    if (lines.size() <= 32767)
        fuzz::check(loaded.personLastIndex == lines.size() - 1, "personLastIndex is not the last line");
    fuzz::check(isPermutation(loaded.sorted, lines), "sorted is not a permutation of the lines");
    fuzz::check(loaded.sorted == registry::SortPersonList(lines), "sorted differs from SortPersonList");

    QStringList persons;
    QStringList deletable;
    for (const QString& line : loaded.sorted) {
        if (!line.startsWith(QLatin1Char('*')) && !line.startsWith(QLatin1Char('-')))
            persons << line;
        if (!line.startsWith(QLatin1Char('*')))
            deletable << line;
    }
    fuzz::check(loaded.personList == persons, "personList is not the active sorted lines");
    fuzz::check(loaded.deletionList == deletable, "deletionList is not the sorted lines without freed numbers");
}

void checkPlan(const QStringList& lines)
{
    const registry::RegistrationPlan plan = registry::PrepareRegistrationPage(fuzz::programFolder());
    fuzz::check(plan.readable, "a readable registry counted as unreadable");
    fuzz::check(plan.full == plan.nextNumber.isEmpty(), "full and nextNumber disagree");
    if (!plan.full) {
        bool ok = false;
        const int number = plan.nextNumber.toInt(&ok);
        fuzz::check(ok && plan.nextNumber.size() == 3 && number >= 101 && number <= 999, "nextNumber out of 101..999");
        for (const QChar c : plan.nextNumber)
            fuzz::check(c >= QLatin1Char('0') && c <= QLatin1Char('9'), "nextNumber is not digits");
    }
    QStringList nonEmpty;
    for (const QString& line : lines) {
        if (!line.isEmpty())
            nonEmpty << line;
    }
    fuzz::check(fuzz::isSubsequence(plan.retainedLines, nonEmpty), "retained lines are not a subsequence");
    // At most the one free-number line taken for the registration is dropped.
    fuzz::check(plan.retainedLines.size() >= nonEmpty.size() - 1, "more than one line dropped");
    for (const QString& line : plan.retainedLines)
        fuzz::check(!line.isEmpty(), "an empty line retained");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QStringList lines = textfile::decodeLines(bytes);

    fuzz::check(isPermutation(registry::SortPersonList(lines), lines), "SortPersonList is not a permutation");

    fuzz::writeFile(registry::registryPath(fuzz::programFolder()), bytes);
    checkLoaded(lines);
    checkPlan(lines);
    return 0;
}
