#pragma once

class QLabel;
class QWidget;

// Roles Qt's widgets do not report by themselves, so that a screen reader names them rightly.
namespace accessibleroles {

// A window of its own (a QWidget with Qt::Window) is a window to the accessibility interface, with
// its title as its name, so that a screen reader announces it when it opens; left alone Qt reports
// it as a plain client area.
void exposeAsWindow(QWidget* window);

// A label that tells how things stand (a count of hits, a copy finished) is a status bar; QLabel
// tells the interface of each new text itself. Call before the label is first shown.
void exposeAsStatus(QLabel* label);

} // namespace accessibleroles
