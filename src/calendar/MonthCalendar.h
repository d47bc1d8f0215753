#pragma once

#include "calendar/MonthLayout.h"

class QLineEdit;
class TwipsCanvas;
struct AppState;

// The pop-up month calendar drawn on a canvas; a picked day goes into the date box.
class MonthCalendar {
public:
    MonthCalendar(AppState& state, QLineEdit* dateBox);

    void SetCalender(TwipsCanvas* surface) { m_surface = surface; }
    // Draws the month of the date box's date (or of a kept date) and marks that day.
    void DispCalender();
    // A click at (x, y) twips on the surface.
    void GetDay(float x, float y);
    // Writes the calendar date into the date box and toggles the mark on day n.
    void MarkMarkDay(int day);

    const calendar::MonthLayout& layout() const { return m_layout; }
    const calendar::CellGeometry& geometry() const { return m_geometry; }

private:
    AppState& m_state;
    QLineEdit* m_dateBox;
    TwipsCanvas* m_surface = nullptr;
    bool m_keepRequest = false;
    calendar::MonthLayout m_layout;
    calendar::CellGeometry m_geometry;
};
