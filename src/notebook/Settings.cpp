#include "notebook/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace settings {

namespace {

// A decimal number with optional sign, fraction and exponent, as the settings file may hold.
const QRegularExpression& numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eEdD][+-]?\\d+)?"));
    return pattern;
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
    const QRegularExpressionMatch match = numberPattern().match(text.mid(start));
    if (!match.hasMatch())
        return 0;
    return numberValue(match.captured(0));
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
    const QRegularExpressionMatch match = numberPattern().match(inner);
    if (!match.hasMatch() || match.capturedLength(0) != inner.size())
        return std::nullopt;
    return numberValue(inner);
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

QString storedExportPath(const QString& programFolder)
{
    SettingsValues stored;
    if (const std::optional<QStringList> lines = textfile::readLines(filePath(programFolder)))
        parseLines(*lines, stored);
    return stored.s113;
}

textfile::WriteResult SaveSettings(const QString& programFolder, const SettingsValues& values)
{
    return textfile::writeLines(filePath(programFolder), formatLines(values));
}

} // namespace settings
