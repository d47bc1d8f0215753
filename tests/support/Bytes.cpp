#include "Bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <iconv.h>

namespace bytes {

namespace {

void fail(const QString& message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray sjis(const QString& text)
{
    // glibc writes U+00A5 as 0x5C and drops some astral characters without an error, so they
    // would give wrong expectations instead of a failure.
    for (const QChar c : text) {
        if (c == QChar(0x00A5) || c.isSurrogate()) {
            fail(QStringLiteral("bytes::sjis: no CP932 form for U+%1 in \"%2\"")
                     .arg(c.unicode(), 4, 16, QChar('0'))
                     .arg(text));
            return QByteArray();
        }
    }
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        fail(QStringLiteral("bytes::sjis: iconv has no CP932 converter"));
        return QByteArray();
    }
    QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() * 2 + 16, '\0');
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    const size_t converted = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const bool flushed = iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    if (converted == size_t(-1) || inLeft != 0 || !flushed) {
        fail(QStringLiteral("bytes::sjis: iconv cannot convert \"%1\"").arg(text));
        return QByteArray();
    }
    if (converted != 0) {
        fail(QStringLiteral("bytes::sjis: iconv approximated characters of \"%1\"").arg(text));
        return QByteArray();
    }
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

QByteArray sjisLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += sjis(line) + "\r\n";
    return out;
}

QByteArray hex(const char* text)
{
    QByteArray out;
    int high = -1;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ')
            continue;
        const int digit = hexDigit(*p);
        if (digit < 0) {
            fail(QStringLiteral("bytes::hex: '%1' is not a hex digit in \"%2\"").arg(QChar(*p)).arg(text));
            return QByteArray();
        }
        if (high < 0) {
            high = digit;
        } else {
            out.append(char(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        fail(QStringLiteral("bytes::hex: odd number of digits in \"%1\"").arg(text));
        return QByteArray();
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QByteArray();
    // An empty file is still a file: keep it distinguishable from "cannot be read".
    if (data.isNull())
        data = QByteArray("");
    return data;
}

void writeFile(const QString& path, const QByteArray& data)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("bytes::writeFile: cannot create %1").arg(folder));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("bytes::writeFile: cannot open %1: %2").arg(path, file.errorString()));
        return;
    }
    if (file.write(data) != data.size() || !file.flush()) {
        fail(QStringLiteral("bytes::writeFile: cannot write %1: %2").arg(path, file.errorString()));
        return;
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("bytes::writeFile: cannot close %1: %2").arg(path, file.errorString()));
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        tree.insert(QDir(root).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("<folder>") : readFile(path));
    }
    return tree;
}

QByteArray settingsLines(const char* i110, const char* i111, const char* i112, const QString& s113, const char* i104,
                         const char* i105)
{
    return sjis(QStringLiteral("[記録①文字大]\r\ni110=%1\r\n[記録②文字大]\r\ni111=%2\r\n[記録③文字大]\r\n"
                               "i112=%3\r\n[出力フルパス]\r\ns113=%4\r\n[表示位置Ｘ]\r\ni104=%5\r\n"
                               "[表示位置Ｙ]\r\ni105=%6\r\n")
                    .arg(QLatin1String(i110), QLatin1String(i111), QLatin1String(i112), s113, QLatin1String(i104),
                         QLatin1String(i105)));
}

QByteArray perComputerLines(const QString& programFolder, const QByteArray& lines)
{
    // "# 再訪問ノート: このパソコンだけの設定（表示位置、出力先と文字の大きさ）"
    return QByteArray("# \xE5\x86\x8D\xE8\xA8\xAA\xE5\x95\x8F\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88: "
                      "\xE3\x81\x93\xE3\x81\xAE\xE3\x83\x91\xE3\x82\xBD\xE3\x82\xB3\xE3\x83\xB3\xE3\x81\xA0"
                      "\xE3\x81\x91\xE3\x81\xAE\xE8\xA8\xAD\xE5\xAE\x9A\xEF\xBC\x88\xE8\xA1\xA8\xE7\xA4\xBA"
                      "\xE4\xBD\x8D\xE7\xBD\xAE\xE3\x80\x81\xE5\x87\xBA\xE5\x8A\x9B\xE5\x85\x88\xE3\x81\xA8"
                      "\xE6\x96\x87\xE5\xAD\x97\xE3\x81\xAE\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x95\xEF\xBC\x89\n"
                      "folder=")
           + QFile::encodeName(QFileInfo(programFolder).canonicalFilePath()) + "\n" + lines;
}

} // namespace bytes
