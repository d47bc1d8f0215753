#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

// Colours and sizes as the pages' tables give them.
namespace widgetstyle {

// Makes an installed Japanese font the program's font, when there is one: Japanese text then
// needs one font per size instead of a Latin font and a fallback search for each script of a line.
void useJapaneseFont();

// What every window of the program's application shares, set once the application is made: the
// Japanese font, and item views that are not painted again when their window gains or loses the
// keyboard while the palette is the same for both (the paint would change nothing).
void setUpApplication();

// Fills the widget's background with the colour.
void setBackground(QWidget* widget, const QColor& color);

// Text colour for labels (window text) and for input widgets (text).
void setTextColor(QWidget* widget, const QColor& color);

// Changes only the point size of the widget's font.
void setPointSize(QWidget* widget, int points);

// A page frame: fixed page size, background of its page colour.
void makePageFrame(QWidget* frame, const QColor& color);

// A pasted line break in a one-line box becomes a space: such boxes each fill one line of a file.
void keepOnOneLine(QLineEdit* box);

// Laying out a damaged file's megabyte-long line takes Qt seconds, so views show only its start.
constexpr qsizetype kShownLineLength = 1000;
QString shownText(const QString& text, qsizetype length = kShownLineLength);
// The view's items show at most the first kShownLineLength characters of their text.
void limitShownText(QAbstractItemView* view);

// Fills the list with these lines and nothing current: left alone, Qt makes the first line current,
// unselected, when the list gets the focus, so that it looks chosen and Down skips it.
void fillList(QListWidget* list, const QStringList& lines);
// The same lines read again: nothing happens when they are the same, else the line the user was
// on stays current (and selected if it was), so that a list on show is never pulled from under them.
void refillList(QListWidget* list, const QStringList& lines);

// A window of its own closes on Escape, wherever its keyboard is, as a box does: the key
// reaches the window once no control of it has used it.
void closeOnEscape(QWidget* window);

// A window of its own that is opened again and again is hidden when it is closed (Escape, its
// close box): closed, Qt gives up its native window, and each opening would make and map a new one.
void hideWhenClosed(QWidget* window);

// Tab in a multi-line box moves on to the next control, as in most desktop forms, so that the
// keyboard reaches the rest of the page; Ctrl+Tab types a tab where one is wanted.
void letTabMoveOn(QPlainTextEdit* editor);

// File text in a plain-text editor, its lines separated by CR LF. The editor would turn any other
// CR into a line break, so such a CR shows as U+240D (which no CP932 file can hold) and comes back.
void setEditorText(QPlainTextEdit* editor, const QString& text);
QString editorText(const QPlainTextEdit* editor);
// The same for a text that may be too long to go in within a frame: a text of at most kFillLines lines goes in
// whole, and nothing is returned. A longer one goes in a piece of kFillLines lines at a time: the first now, the
// next at each call of what is returned, which says how much of the text is in (text.size() once it all is).
// The editor then stands as setEditorText leaves it: caret at the start, nothing to undo, not modified.
constexpr int kFillLines = 2500;
std::function<qsizetype()> setEditorTextInPieces(QPlainTextEdit* editor, const QString& text);

} // namespace widgetstyle
