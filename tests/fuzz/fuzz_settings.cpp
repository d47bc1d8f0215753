// The settings file: arbitrary lines, and values written and read back.
#include "FuzzSupport.h"

#include "notebook/Settings.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

// Values unlike any the file holds, so a value that was not read shows.
SettingsValues sentinel()
{
    SettingsValues v;
    v.i110 = -12345;
    v.i111 = 23456;
    v.i112 = -32768;
    v.s113 = QStringLiteral("\u3042unset");
    v.i104 = 32767;
    v.i105 = -1;
    return v;
}

void checkRoundTrip(const SettingsValues& v)
{
    SettingsValues read = sentinel();
    settings::parseLines(settings::formatLines(v), read);
    fuzz::check(read == v, "parseLines(formatLines(v)) != v");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // Arbitrary lines must parse without harm, and what they gave must format and parse back.
    const QStringList lines = textfile::decodeLines(bytes);
    SettingsValues parsed;
    settings::parseLines(lines, parsed);
    checkRoundTrip(parsed);
    SettingsValues fromSentinel = sentinel();
    settings::parseLines(lines, fromSentinel);
    checkRoundTrip(fromSentinel);

    // Values straight from the input: five numbers and an export path.
    fuzz::Reader in(data, size);
    SettingsValues v;
    v.i110 = static_cast<qint16>(in.u16());
    v.i111 = static_cast<qint16>(in.u16());
    v.i112 = static_cast<qint16>(in.u16());
    v.i104 = static_cast<qint16>(in.u16());
    v.i105 = static_cast<qint16>(in.u16());
    v.s113 = cp932::decode(in.rest());
    checkRoundTrip(v);
    for (const QString& n : {settings::formatNumber(v.i110), settings::formatNumber(v.i105)}) {
        fuzz::check(n.endsWith(QLatin1Char(' ')) && (n.startsWith(QLatin1Char(' ')) || n.startsWith(QLatin1Char('-'))),
                    "formatNumber has not its spaces");
    }

    // Through the file itself, for a path as a file gives it: one line that the code page keeps.
    QByteArray path = in.rest();
    path.removeIf([](char c) { return c == '\r' || c == '\n'; });
    const QString folder = fuzz::programFolder();

    // This computer's file: any bytes read without harm, a text size only as one offered, and what
    // is written reads back.
    // (the second time as the file of this folder, so that its values count)
    const QByteArray ours = "folder=" + QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + "\n" + bytes;
    for (const QByteArray& file : {bytes, ours}) {
        const PerComputerValues read = settings::parsePerComputer(file, folder);
        fuzz::check(!read.scale || settings::textScales().contains(*read.scale),
                    "parsePerComputer gave a text size the page does not offer");
    }
    PerComputerValues own;
    own.i104 = v.i104;
    own.i105 = v.i105;
    own.s113 = QString::fromUtf8(path);
    const uint8_t pick = in.byte() % 4; // one of the three text sizes, or none
    if (pick < settings::textScales().size())
        own.scale = settings::textScales().at(pick);
    fuzz::check(settings::parsePerComputer(settings::formatPerComputer(own, folder), folder) == own,
                "parsePerComputer(formatPerComputer(v)) != v");

    v.s113 = cp932::decode(path);
    if (cp932::decode(cp932::encode(v.s113).bytes) != v.s113)
        return 0; // a code page fault, which fuzz_codec reports
    fuzz::check(settings::SaveSettings(folder, v).ok(), "SaveSettings failed");
    SettingsValues loaded = sentinel();
    settings::LoadSettings(folder, loaded);
    fuzz::check(loaded == v, "LoadSettings does not give back what SaveSettings wrote");
    return 0;
}
