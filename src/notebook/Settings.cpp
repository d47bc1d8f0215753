#include "notebook/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cmath>
#include <optional>

namespace settings {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The length of the decimal number at the start of text, with optional sign, fraction and
// exponent, as the settings file may hold; 0 when it starts with none.
qsizetype numberLength(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isAsciiDigit(text[i]))
            ++i;
        return i > from;
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (digits()) {
        if (i < n && text[i] == QLatin1Char('.')) {
            ++i;
            digits();
        }
    } else if (i + 1 < n && text[i] == QLatin1Char('.') && isAsciiDigit(text[i + 1])) {
        ++i;
        digits();
    } else {
        return 0;
    }
    if (i < n && QStringView(u"eEdD").contains(text[i])) {
        const qsizetype mantissa = i++;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if (!digits())
            i = mantissa; // an exponent without digits is no part of the number
    }
    return i;
}

// Rounds half to even and checks the 16-bit range.
std::optional<qint16> toInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // default rounding mode: half to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

std::optional<qint16> numberValue(QString text)
{
    text.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) // overflow of a double is out of range too
        return std::nullopt;
    return toInt16(value);
}

// The number at the start of text after leading spaces; 0 when there is none.
std::optional<qint16> leadingNumber(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    const qsizetype length = numberLength(QStringView(text).mid(start));
    if (length == 0)
        return 0;
    return numberValue(text.mid(start, length));
}

// The whole text, spaces around it aside, must be a number.
std::optional<qint16> wholeNumber(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    const QString inner = text.mid(start, end - start);
    if (inner.isEmpty() || numberLength(inner) != inner.size())
        return std::nullopt;
    return numberValue(inner);
}

// The notebook's folder as every start names it, whatever path it was reached by.
QString canonicalFolder(const QString& programFolder)
{
    const QString canonical = QFileInfo(programFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir(programFolder).absolutePath() : canonical;
}

std::optional<qint16> plainNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        return std::nullopt;
    return static_cast<qint16>(value);
}

// A text size the settings page offers; anything else counts as not set.
std::optional<int> textScaleOf(const QString& text)
{
    const std::optional<qint16> value = plainNumber(text);
    if (!value || !textScales().contains(*value))
        return std::nullopt;
    return *value;
}

// The characters of an export path that the per-computer file cannot hold: a half of a pair that
// UTF-8 has no form for, and the line ends that would end its line.
QString unstorableInPath(const QString& path)
{
    QString refused;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            refused += c;
    }
    return refused;
}

// "kelo設定.ini" as it is now: its identity taken before the reading, so that a change between
// the two shows at the next save.
std::optional<textfile::WriteResult> readShared(const QString& path, SettingsRead& read)
{
    read.identity = textfile::FileIdentity::of(path);
    read.file = SettingsValues();
    if (!read.identity)
        return std::nullopt;
    const std::optional<QStringList> lines = textfile::readLines(path);
    if (!lines) {
        read.identity.reset(); // not read: the next save tries again before writing
        return textfile::WriteResult::readFailed(path);
    }
    parseLines(*lines, read.file);
    return std::nullopt;
}

} // namespace

QString filePath(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("kelo設定.ini"));
}

void parseLines(const QStringList& lines, SettingsValues& values)
{
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            continue;
        const QString key = line.left(5);
        const QString rest = line.mid(5);
        if (key == QLatin1String("s113=")) {
            values.s113 = rest;
            continue;
        }
        qint16* target = nullptr;
        if (key == QLatin1String("i110="))
            target = &values.i110;
        else if (key == QLatin1String("i111="))
            target = &values.i111;
        else if (key == QLatin1String("i112="))
            target = &values.i112;
        else if (key == QLatin1String("i104="))
            target = &values.i104;
        else if (key == QLatin1String("i105="))
            target = &values.i105;
        if (!target)
            continue;
        const std::optional<qint16> value = target == &values.i105 ? wholeNumber(rest) : leadingNumber(rest);
        if (!value)
            return;
        *target = *value;
    }
}

QString formatNumber(qint16 value)
{
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value) + QLatin1Char(' ');
}

QStringList formatLines(const SettingsValues& v)
{
    return {
        QStringLiteral("[記録①文字大]"),  QStringLiteral("i110=") + formatNumber(v.i110),
        QStringLiteral("[記録②文字大]"),  QStringLiteral("i111=") + formatNumber(v.i111),
        QStringLiteral("[記録③文字大]"),  QStringLiteral("i112=") + formatNumber(v.i112),
        QStringLiteral("[出力フルパス]"), QStringLiteral("s113=") + v.s113,
        QStringLiteral("[表示位置Ｘ]"),   QStringLiteral("i104=") + formatNumber(v.i104),
        QStringLiteral("[表示位置Ｙ]"),   QStringLiteral("i105=") + formatNumber(v.i105),
    };
}

void LoadSettings(const QString& programFolder, SettingsValues& values)
{
    const QString path = filePath(programFolder);
    if (!QFileInfo::exists(path))
        SaveSettings(programFolder, values);
    if (const std::optional<QStringList> lines = textfile::readLines(path))
        parseLines(*lines, values);
}

textfile::WriteResult SaveSettings(const QString& programFolder, const SettingsValues& values)
{
    return textfile::writeLines(filePath(programFolder), formatLines(values));
}

QString perComputerFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString perComputerFile(const QString& configFolder, const QString& programFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonicalFolder(programFolder)), QCryptographicHash::Sha256);
    return QDir(configFolder)
        .filePath(QStringLiteral("notebook-") + QString::fromLatin1(hash.left(8).toHex()) + QStringLiteral(".conf"));
}

PerComputerValues parsePerComputer(const QByteArray& bytes, const QString& programFolder)
{
    PerComputerValues values;
    bool ours = false;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == QLatin1String("folder"))
            ours = value == canonicalFolder(programFolder);
        else if (key == QLatin1String("i104"))
            values.i104 = plainNumber(value);
        else if (key == QLatin1String("i105"))
            values.i105 = plainNumber(value);
        else if (key == QLatin1String("s113"))
            values.s113 = value;
        else if (key == QLatin1String("scale"))
            values.scale = textScaleOf(value);
    }
    return ours ? values : PerComputerValues();
}

QByteArray formatPerComputer(const PerComputerValues& values, const QString& programFolder)
{
    QString text = QStringLiteral("# 再訪問ノート: このパソコンだけの設定（表示位置、出力先と文字の大きさ）\nfolder=")
                   + canonicalFolder(programFolder) + QLatin1Char('\n');
    if (values.i104)
        text += QStringLiteral("i104=%1\n").arg(*values.i104);
    if (values.i105)
        text += QStringLiteral("i105=%1\n").arg(*values.i105);
    if (values.s113)
        text += QStringLiteral("s113=") + *values.s113 + QLatin1Char('\n');
    if (values.scale)
        text += QStringLiteral("scale=%1\n").arg(*values.scale);
    return text.toUtf8();
}

const QList<int>& textScales()
{
    static const QList<int> scales = {100, 125, 150};
    return scales;
}

int textScale(const QString& programFolder, const QString& ownFile)
{
    return parsePerComputer(textfile::readBytes(ownFile).value_or(QByteArray()), programFolder).scale.value_or(100);
}

textfile::WriteResult saveTextScale(const QString& programFolder, const QString& ownFile, int percent)
{
    const std::optional<QByteArray> bytes = textfile::readBytes(ownFile);
    if (!bytes && QFileInfo::exists(ownFile))
        return textfile::WriteResult::readFailed(ownFile); // its other values would be lost
    PerComputerValues values = parsePerComputer(bytes.value_or(QByteArray()), programFolder);
    if (values.scale.value_or(100) == percent)
        return textfile::WriteResult::done(ownFile);
    values.scale = percent;
    if (!bytes) { // this computer's first value for the notebook
        const textfile::WriteResult folder = textfile::makeFolders(QFileInfo(ownFile).path());
        if (!folder.ok())
            return folder;
    }
    return textfile::writeBytes(ownFile, formatPerComputer(values, programFolder));
}

std::optional<QByteArray> scaleFactorFor(int percent, const std::optional<QByteArray>& environment)
{
    if (percent == 100)
        return std::nullopt;
    double own = 1.0;
    if (environment) {
        bool ok = false;
        const double value = QString::fromLocal8Bit(*environment).toDouble(&ok);
        if (ok && std::isfinite(value) && value > 0)
            own = value;
    }
    return QByteArray::number(own * percent / 100.0, 'g', QLocale::FloatingPointShortest);
}

SettingsRead load(const QString& programFolder, const QString& ownFile, SettingsValues& values)
{
    const QString path = filePath(programFolder);
    if (!QFileInfo::exists(path))
        SaveSettings(programFolder, values);
    SettingsRead read;
    readShared(path, read);
    values = read.file;
    const PerComputerValues own = parsePerComputer(textfile::readBytes(ownFile).value_or(QByteArray()), programFolder);
    values.i104 = own.i104.value_or(values.i104);
    values.i105 = own.i105.value_or(values.i105);
    values.s113 = own.s113.value_or(values.s113);
    read.began = values;
    return read;
}

QList<textfile::WriteResult> save(const QString& programFolder, const QString& ownFile, const SettingsValues& values,
                                  SettingsRead& read)
{
    QList<textfile::WriteResult> failures;
    SettingsValues& began = read.began;

    // The text sizes, over "kelo設定.ini" as it is now.
    const bool sizes[3] = {values.i110 != began.i110, values.i111 != began.i111, values.i112 != began.i112};
    if (sizes[0] || sizes[1] || sizes[2]) {
        const QString path = filePath(programFolder);
        const std::optional<textfile::FileIdentity> now = textfile::FileIdentity::of(path);
        std::optional<textfile::WriteResult> unread;
        if (now != read.identity) // another program or computer wrote it since: its values stay
            unread = readShared(path, read);
        if (unread) {
            failures << *unread;
        } else {
            SettingsValues target = read.file; // the lines of the per-computer values as they are
            if (sizes[0])
                target.i110 = values.i110;
            if (sizes[1])
                target.i111 = values.i111;
            if (sizes[2])
                target.i112 = values.i112;
            const textfile::WriteResult written = target == read.file && read.identity
                                                      ? textfile::WriteResult::done(path)
                                                      : SaveSettings(programFolder, target);
            if (written.toReport())
                failures << written;
            if (written.ok()) {
                read.file = target;
                read.identity = textfile::FileIdentity::of(path);
                began.i110 = values.i110;
                began.i111 = values.i111;
                began.i112 = values.i112;
            }
        }
    }

    // The window position and the export path, over this computer's file as it is now.
    const bool x = values.i104 != began.i104;
    const bool y = values.i105 != began.i105;
    const QString refused = unstorableInPath(values.s113);
    const bool path = values.s113 != began.s113 && refused.isEmpty();
    if (values.s113 != began.s113 && !refused.isEmpty())
        failures << textfile::WriteResult::unsavableText(ownFile, refused);
    if (x || y || path) {
        const std::optional<QByteArray> bytes = textfile::readBytes(ownFile);
        if (!bytes && QFileInfo::exists(ownFile)) {
            failures << textfile::WriteResult::readFailed(ownFile);
            return failures;
        }
        const PerComputerValues stored = parsePerComputer(bytes.value_or(QByteArray()), programFolder);
        PerComputerValues target = stored;
        if (x)
            target.i104 = values.i104;
        if (y)
            target.i105 = values.i105;
        if (path)
            target.s113 = values.s113;
        textfile::WriteResult written = textfile::makeFolders(QFileInfo(ownFile).path());
        if (written.ok() && (target != stored || !bytes))
            written = textfile::writeBytes(ownFile, formatPerComputer(target, programFolder));
        if (written.toReport())
            failures << written;
        if (written.ok()) {
            if (x)
                began.i104 = values.i104;
            if (y)
                began.i105 = values.i105;
            if (path)
                began.s113 = values.s113;
        }
    }
    return failures;
}

} // namespace settings
