#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// How the search compares texts as a Japanese reader does: both the text and the query are folded
// the same way and then compared as they stand.
namespace search {

// Appends the folded form of text to out: compatibility forms as their plain form (full- and
// half-width alike), hiragana as katakana, letters case-folded, spaces of both widths left out, a
// voiced or semi-voiced mark joined to the kana before it. A byte the code page could not read
// (U+DC00+byte) stays as it is. When origins is given, it receives for each folded character the
// range [start, end) of text it came from, so that a match can be shown on the original.
struct Origin {
    qsizetype start = 0;
    qsizetype end = 0;
};
void foldInto(QStringView text, QString& out, std::vector<Origin>* origins = nullptr);
QString fold(QStringView text);

// The words of a query separated by spaces of either width (or any white space), each folded; words that fold to
// nothing are left out, so an empty or blank query has no words.
QStringList queryWords(QStringView query);

} // namespace search
