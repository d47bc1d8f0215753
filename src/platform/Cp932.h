#pragma once

#include <QByteArray>
#include <QString>

// Windows code page 932 text, lossless in both directions.
// Bytes that are not valid CP932 decode to U+DC00+byte and encode back to that byte,
// so a line the program does not change is written back byte for byte.
namespace cp932 {

QString decode(const QByteArray& bytes);
// The same into text, reusing its storage: for many short lines decoded one after another.
void decodeInto(QString& text, const char* bytes, qsizetype size);

// The character at index (from 0) of the decoded bytes, without decoding the rest;
// a null QChar when the text is shorter.
QChar characterAt(const char* bytes, qsizetype size, qsizetype index);

struct Encoded {
    QByteArray bytes;  // empty when refused
    QString unsavable; // each character without a CP932 form, once, in order of appearance
    bool ok() const { return unsavable.isEmpty(); }
};

// Refuses (ok() == false, no bytes) when any character has no CP932 form.
Encoded encode(const QString& text);

// The Shift_JIS character code read as a signed 16-bit number: a single byte gives 0..255,
// a double byte L,T gives L*256+T-65536; a character with no form counts as '?' (63).
qint16 characterCode(QChar c);

// Text for another program to read (a spreadsheet, a calendar, a printed page), which cannot take
// the lone surrogate a byte that could not be read is kept as: each such byte becomes U+FFFD, the
// mark the lists show for it. A pair of surrogates, one character, stays.
QString readableForm(const QString& text);

// The text with each lone surrogate (a byte that could not be read) replaced by the character
// given; a pair of surrogates, one character, stays.
QString withLoneSurrogatesAs(const QString& text, QChar replacement);

} // namespace cp932
