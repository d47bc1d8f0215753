#pragma once

#include <QColor>

class QLineEdit;
class QWidget;

// Colours and sizes as the pages' tables give them.
namespace widgetstyle {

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

} // namespace widgetstyle
