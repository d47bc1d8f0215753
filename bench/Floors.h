#pragma once

#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <vector>

// What the benchmarks hold each operation against: the reading and decoding it must do at the least.
namespace floors {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline volatile qsizetype sink = 0; // keeps the floors from being optimised away

inline void readAndDecode(const QString& path)
{
    if (const std::optional<QByteArray> bytes = textfile::readBytes(path))
        sink = sink + cp932::decode(*bytes).size();
}

inline void readFirstLine(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        sink = sink + file.readLine().size();
}

inline QStringList recordFiles(const QString& programFolder)
{
    const QDir dir(QDir(programFolder).filePath(QStringLiteral("data/hito2")));
    QStringList files;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace floors
