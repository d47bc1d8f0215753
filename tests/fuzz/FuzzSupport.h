#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Small helpers shared by the fuzzing harnesses.
namespace fuzz {

// A broken property is a crash, so libFuzzer keeps the input that showed it.
[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property violated: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void check(bool condition, const char* what)
{
    if (!condition)
        fail(what);
}

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Reads fixed-size numbers from the front of the input, zero once it runs out.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    QByteArray rest() const
    {
        return m_pos < m_size
                   ? QByteArray(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(m_size - m_pos))
                   : QByteArray();
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// One program folder per process: creating a folder per input would dominate the run time.
inline const QString& programFolder()
{
    static QTemporaryDir dir;
    static const bool made = dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("data/hito2"));
    if (!made)
        fail("cannot create the temporary program folder");
    static const QString path = dir.path();
    return path;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot read back a file of the input");
    return file.readAll();
}

// a is b with some elements left out, order kept.
inline bool isSubsequence(const QStringList& a, const QStringList& b)
{
    qsizetype j = 0;
    for (const QString& s : a) {
        while (j < b.size() && b.at(j) != s)
            ++j;
        if (j == b.size())
            return false;
        ++j;
    }
    return true;
}

} // namespace fuzz
