// The first line of what a peer sends over the running program's socket, in pieces of any size.
#include "FuzzSupport.h"

#include "platform/LocalSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Reader in(data, size);
    const uint8_t piece = in.byte(); // the size of each piece the peer's bytes come in, 1 to 256
    const QByteArray sent = in.rest();
    const qsizetype step = qsizetype(piece) + 1;
    localsocket::LineReader reader;
    std::optional<QByteArray> line;
    qsizetype given = 0;
    while (given < sent.size() && !line && !reader.overLong()) {
        const qsizetype n = std::min(step, sent.size() - given);
        line = reader.add(sent.constData() + given, n);
        given += n;
    }
    const qsizetype end = sent.indexOf('\n');
    const bool whole = end >= 0 && end < localsocket::LineReader::kLongestLine;
    fuzz::check(line.has_value() == whole, "a line taken exactly when one ends within the longest line");
    if (line)
        fuzz::check(*line == sent.left(end + 1), "the line is the bytes up to the first line end");
    else
        fuzz::check(reader.overLong() == (sent.size() >= localsocket::LineReader::kLongestLine),
                    "too long only with the longest line's bytes and no line end among them");
    return 0;
}
