// Code page 932 decoding and encoding, one-character reads and line splitting on arbitrary bytes.
#include "FuzzSupport.h"

#include "platform/Cp932.h"
#include "platform/TextFile.h"

namespace {

// The character code as the encoder writes the character, read the way characterCode reads it.
qint16 codeOfEncoded(const QByteArray& bytes)
{
    const auto b = [&](int i) { return static_cast<int>(static_cast<uchar>(bytes.at(i))); };
    if (bytes.size() == 1)
        return static_cast<qint16>(b(0));
    return static_cast<qint16>(b(0) * 256 + b(1) - 65536);
}

void checkCharacterAt(const QByteArray& bytes, const QString& text, const uint8_t* data, size_t size)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    const qsizetype length = text.size();
    // Every index of short inputs; on long ones a few picked by the input, as each read walks from the start.
    if (length <= 300) {
        for (qsizetype i = 0; i < length; ++i)
            fuzz::check(cp932::characterAt(p, n, i) == text.at(i), "characterAt differs from decode");
    } else {
        fuzz::Reader pick(data, size);
        for (int k = 0; k < 16; ++k) {
            const qsizetype i = pick.u16() % length;
            fuzz::check(cp932::characterAt(p, n, i) == text.at(i), "characterAt differs from decode");
        }
        fuzz::check(cp932::characterAt(p, n, length - 1) == text.at(length - 1), "characterAt differs at the end");
    }
    fuzz::check(cp932::characterAt(p, n, length).isNull(), "characterAt past the end is not null");
    fuzz::check(cp932::characterAt(p, n, length + 1).isNull(), "characterAt past the end is not null");
    fuzz::check(cp932::characterAt(p, n, -1).isNull(), "characterAt of a negative index is not null");
}

void checkSplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    textfile::forEachLine(bytes, [&](const char* start, qsizetype length) { lines << QByteArray(start, length); });
    const qsizetype n = bytes.size();
    qsizetype pos = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QByteArray& line = lines.at(k);
        fuzz::check(!line.contains('\n'), "a split line holds an LF");
        fuzz::check(!line.contains('\r'), "a split line holds a CR");
        fuzz::check(bytes.mid(pos, line.size()) == line, "split lines do not follow the bytes");
        pos += line.size();
        if (pos == n) {
            fuzz::check(k == lines.size() - 1, "lines after the end of the bytes");
            break;
        }
        // CR LF is one terminator; a lone CR and a bare LF are one each.
        if (bytes.at(pos) == '\r' && pos + 1 < n && bytes.at(pos + 1) == '\n')
            pos += 2;
        else if (bytes.at(pos) == '\n' || bytes.at(pos) == '\r')
            pos += 1;
        else
            fuzz::fail("a split line ends before its terminator");
    }
    fuzz::check(pos == n, "split lines leave bytes out");
    fuzz::check(bytes.isEmpty() == lines.isEmpty(), "only empty bytes have no lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = cp932::decode(bytes);
    fuzz::check(text.size() <= bytes.size() && text.size() * 2 >= bytes.size(), "decoded length out of range");
    fuzz::check(bytes.isEmpty() == text.isEmpty(), "decode dropped everything");

    // Reads that need no round trip first, so a round-trip fault does not hide them.
    checkCharacterAt(bytes, text, data, size);
    checkSplitLines(bytes);
    for (const QChar c : text) {
        const cp932::Encoded one = cp932::encode(QString(c));
        fuzz::check(one.ok() && (one.bytes.size() == 1 || one.bytes.size() == 2), "a decoded character has no code");
        fuzz::check(cp932::characterCode(c) == codeOfEncoded(one.bytes), "characterCode differs from encode");
    }

    // Whatever was read can be saved again, as the same number of bytes and the same text.
    const cp932::Encoded encoded = cp932::encode(text);
    fuzz::check(encoded.ok(), "decoded text is not savable");
    fuzz::check(encoded.bytes.size() == bytes.size(), "re-encoded bytes differ in length");
    const QString again = cp932::decode(encoded.bytes);
    fuzz::check(again == text, "text does not survive a round trip");
    fuzz::check(cp932::encode(again).bytes == encoded.bytes, "a second round trip changes the bytes");
    return 0;
}
