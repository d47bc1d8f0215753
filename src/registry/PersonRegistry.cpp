#include "registry/PersonRegistry.h"

#include "registry/PersonLine.h"

#include "notebook/DataPaths.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace registry {

namespace {

constexpr int kFirstKeyCharacter = 6; // counted from 1
constexpr int kKeyLength = 5;

struct SortKey {
    qsizetype length = 0;
    std::array<qint16, kKeyLength> codes{};
};

SortKey sortKey(const QString& line)
{
    SortKey key;
    key.length = line.size();
    for (int i = 0; i < kKeyLength; ++i) {
        const qsizetype index = kFirstKeyCharacter - 1 + i;
        if (index >= line.size())
            break;
        key.codes[i] = cp932::characterCode(line.at(index));
    }
    return key;
}

// The characters of the key a line has: one per position 6-10 that it reaches.
std::size_t keyDepth(const SortKey& key)
{
    return static_cast<std::size_t>(std::clamp<qsizetype>(key.length - (kFirstKeyCharacter - 1), 0, kKeyLength));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of the leading decimal digits of field; 0 without any.
int leadingValue(QStringView field)
{
    int value = 0;
    for (const QChar c : field) {
        if (!isAsciiDigit(c))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The number of a free-number line, or 0 when characters 2-4 are not a usable number; only
// three digits reach 101.
int freeNumber(const QString& line)
{
    const int value = leadingValue(PersonLine(line).number());
    return value >= 101 && value <= 999 ? value : 0;
}

} // namespace

QString registryPath(const QString& programFolder)
{
    return QDir(datapaths::dataFolder(programFolder)).filePath(QStringLiteral("hito.kelo"));
}

QStringList SortPersonList(const QStringList& personLines)
{
    // The repeated search for the first minimum, as a walk down a tree of the keys: comparing every
    // pair took tens of seconds, on every page switch, for a registry of tens of thousands of lines.
    struct Node {
        std::map<qint16, std::size_t> children; // by code, only those with lines left
        std::set<qsizetype> lines;              // indexes of the lines left under the node
    };
    std::vector<Node> nodes(1);
    std::vector<SortKey> keys;
    keys.reserve(personLines.size());
    std::vector<std::array<std::size_t, kKeyLength + 1>> paths(personLines.size());
    for (qsizetype i = 0; i < personLines.size(); ++i) {
        keys.push_back(sortKey(personLines.at(i)));
        std::size_t at = 0;
        nodes[at].lines.insert(i);
        for (std::size_t d = 0; d < keyDepth(keys.back()); ++d) {
            const auto [child, added] = nodes[at].children.try_emplace(keys.back().codes[d], nodes.size());
            at = child->second;
            if (added)
                nodes.emplace_back();
            nodes[at].lines.insert(i);
            paths[i][d + 1] = at;
        }
    }

    QStringList sorted;
    sorted.reserve(personLines.size());
    while (!nodes[0].lines.empty()) {
        std::size_t at = 0;
        std::size_t depth = 0;
        qsizetype first = *nodes[at].lines.begin();
        // The earliest line under a node is taken where its key ends; otherwise the lowest code leads on.
        while (keyDepth(keys[first]) != depth) {
            at = nodes[at].children.begin()->second;
            ++depth;
            first = *nodes[at].lines.begin();
        }
        sorted << personLines.at(first);
        for (std::size_t d = depth + 1; d-- > 0;) {
            Node& node = nodes[paths[first][d]];
            node.lines.erase(first);
            if (d > 0 && node.lines.empty())
                nodes[paths[first][d - 1]].children.erase(keys[first].codes[d - 1]);
        }
    }
    return sorted;
}

LoadedRegistry LoadPersonRegistry(const QString& programFolder)
{
    LoadedRegistry loaded;
    const std::optional<QStringList> lines = textfile::readLines(registryPath(programFolder));
    if (!lines || lines->isEmpty())
        return loaded;
    loaded.personLines = *lines;
    loaded.personLastIndex = static_cast<qint16>(lines->size() - 1);
    loaded.sorted = SortPersonList(loaded.personLines);
    for (const QString& line : std::as_const(loaded.sorted)) {
        const PersonLine person(line);
        if (!person.isFreed() && !person.isTemporarilyDeleted())
            loaded.personList << line;
        if (!person.isFreed())
            loaded.deletionList << line;
    }
    return loaded;
}

RegistrationPlan PrepareRegistrationPage(const QString& programFolder)
{
    RegistrationPlan plan;
    const QString path = registryPath(programFolder);
    int next = 100;
    // Taken before the read: a change in between shows as a change at the write, never the reverse.
    plan.identity = textfile::FileIdentity::of(path);
    if (QFileInfo::exists(path)) {
        const std::optional<QStringList> lines = textfile::readLines(path);
        if (!lines) {
            plan.readable = false;
            return plan;
        }
        // The record file names that live and temporarily deleted people hold: a number among them is
        // never handed out, not even by a free-number line that names it too (a damaged file).
        QSet<QStringView> held;
        for (const QString& line : *lines)
            if (!PersonLine(line).isFreed())
                held.insert(PersonLine(line).number());
        bool taken = false;
        for (const QString& line : *lines) {
            if (PersonLine(line).isFreed()) {
                const int free = taken ? 0 : freeNumber(line);
                if (free != 0 && !held.contains(QString::number(free))) {
                    taken = true;
                    next = free - 1;
                    continue;
                }
            } else if (!taken) {
                // A temporarily deleted person still holds the number, so it is never handed out.
                next = std::max(next, leadingValue(PersonLine(line).number()));
            }
            if (!line.isEmpty())
                plan.retainedLines << line;
        }
    }
    if (next >= 999)
        plan.full = true;
    else
        plan.nextNumber = QString::number(next + 1);
    return plan;
}

RegistrationPlan planForWriting(const QString& programFolder, const RegistrationPlan& shown)
{
    if (textfile::FileIdentity::of(registryPath(programFolder)) == shown.identity)
        return shown;
    return PrepareRegistrationPage(programFolder);
}

textfile::WriteResult registerPerson(const QString& programFolder, const QStringList& retainedLines,
                                     const QString& number, const QString& name,
                                     const std::optional<textfile::ReadFrom>& readFrom)
{
    QString text;
    for (const QString& line : retainedLines) {
        if (line.isEmpty())
            continue;
        text += line;
        text += u"\r\n";
    }
    text += PersonLine::compose(number, name) + QStringLiteral("\r\n");

    const QString path = registryPath(programFolder);
    // Refuse before creating anything, so a refused name leaves no trace.
    const cp932::Encoded encoded = cp932::encode(text);
    if (!encoded.ok())
        return textfile::WriteResult::unsavableText(path, encoded.unsavable);
    textfile::makeFolders(datapaths::dataFolder(programFolder));
    return readFrom ? textfile::writeBytes(path, encoded.bytes, *readFrom) : textfile::writeBytes(path, encoded.bytes);
}

textfile::WriteResult registerPerson(const QString& programFolder, const RegistrationPlan& plan, const QString& name)
{
    return registerPerson(programFolder, plan.retainedLines, plan.nextNumber, name, textfile::ReadFrom{plan.identity});
}

textfile::WriteResult RewritePersonLine(const QString& programFolder, const QString& selected, LineAction action)
{
    const QString path = registryPath(programFolder);
    // A person registered elsewhere while the line is rewritten stays: the change is made again
    // on the registry as it is then.
    textfile::WriteResult result;
    for (int attempt = 0; attempt < textfile::kRewriteAttempts; ++attempt) {
        const textfile::ReadFrom readFrom{textfile::FileIdentity::of(path)};
        std::optional<QStringList> lines = textfile::readLines(path);
        if (!lines)
            return textfile::WriteResult::readFailed(path);
        QString text;
        for (QString& line : *lines) {
            if (line == selected) {
                switch (action) {
                case LineAction::TemporaryDeletion: line = PersonLine::temporarilyDeleted(selected); break;
                case LineAction::CompleteDeletion: line = PersonLine::freed(PersonLine(selected).activeLine()); break;
                case LineAction::ReRegistration: line = PersonLine(selected).activeLine().toString(); break;
                }
            }
            text += line;
            text += u"\r\n";
        }
        result = textfile::writeText(path, text, readFrom);
        if (result.status != textfile::WriteResult::ChangedElsewhere)
            break;
    }
    return result;
}

bool isBlankName(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace registry
