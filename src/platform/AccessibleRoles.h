#pragma once

class QLabel;
class QString;
class QWidget;

// Roles Qt's widgets do not report by themselves, so that a screen reader names them rightly.
namespace accessibleroles {

// A window of its own (a QWidget with Qt::Window) is a window to the accessibility interface, with
// its title as its name, so that a screen reader announces it when it opens; left alone Qt reports
// it as a plain client area.
void exposeAsWindow(QWidget* window);

// A label that tells how things stand (a count of hits, a copy finished) is a status bar, read
// afresh whenever it changes. Call before the label is first shown.
void exposeAsStatus(QLabel* label);
// Sets the status label's text and tells the accessibility interface that it changed.
void setStatus(QLabel* label, const QString& text);

} // namespace accessibleroles
