#include "calendar/MonthCalendar.h"

#include "notebook/AppState.h"
#include "notebook/DateText.h"
#include "platform/TwipsCanvas.h"

#include <QLineEdit>

namespace {

QColor dayColor(int cell)
{
    switch (cell % 7) {
    case 0: return QColor(255, 0, 0);
    case 6: return QColor(0, 0, 255);
    default: return QColor(0, 0, 0);
    }
}

const QColor kGrey(192, 192, 192);

QString dayText(int day)
{
    return QStringLiteral("%1").arg(day, 2);
}

} // namespace

MonthCalendar::MonthCalendar(AppState& state, QLineEdit* dateBox) : m_state(state), m_dateBox(dateBox) {}

void MonthCalendar::DispCalender()
{
    if (!m_surface)
        return;
    if (m_keepRequest) {
        m_keepRequest = false;
    } else {
        const QDate boxDate = QDate::fromString(m_dateBox->text(), QStringLiteral("yyyy/MM/dd"));
        m_state.calendarDate =
            boxDate.isValid() ? boxDate : QDate::fromString(m_state.entryDate, QStringLiteral("yyyy/MM/dd"));
    }
    if (!m_state.calendarDate.isValid())
        return;

    m_surface->clear();
    m_geometry.cellWidth = static_cast<float>(m_surface->twipsWidth()) / 7.0f;
    m_geometry.cellHeight = static_cast<float>(m_surface->twipsHeight()) / 8.0f;
    m_geometry.xOffset = m_surface->textWidth(QStringLiteral("W")) / 2.0f;
    m_geometry.yOffset = m_geometry.cellHeight / 2.0f;

    const auto printCell = [this](int cell, const QString& text, const QColor& color) {
        m_surface->printAt(static_cast<float>(cell % 7) * m_geometry.cellWidth + m_geometry.xOffset,
                           static_cast<float>(cell / 7 + 1) * m_geometry.cellHeight + m_geometry.yOffset, text, color);
    };

    static const QString header = QStringLiteral("日月火水木金土");
    for (int column = 0; column < 7; ++column)
        m_surface->printAt(static_cast<float>(column) * m_geometry.cellWidth + m_geometry.xOffset, m_geometry.yOffset,
                           header.mid(column, 1), dayColor(column));

    m_layout = calendar::layoutFor(m_state.calendarDate.year(), m_state.calendarDate.month());
    const calendar::MonthLayout& l = m_layout;
    for (int k = 0; k <= l.firstWeekday - 2; ++k)
        printCell(k, dayText(l.previousLength - l.firstWeekday + 2 + k), kGrey);
    for (int day = 1; day <= l.monthLength; ++day)
        printCell(l.cellOfDay(day), dayText(day), dayColor(l.cellOfDay(day)));
    for (int day = l.monthLength + 1; day <= l.lastCellDay; ++day)
        printCell(l.cellOfDay(day), dayText(day - l.monthLength), kGrey);

    QList<TwipsCanvas::Cell> cells;
    for (int day = l.firstCellDay; day <= l.lastCellDay; ++day)
        cells.append({calendar::dayArea(l, m_geometry, day), calendar::dayName(l.dateOfDay(day))});
    m_surface->setCells(cells, 7, m_state.calendarDate.day() - l.firstCellDay);

    MarkMarkDay(m_state.calendarDate.day());
}

void MonthCalendar::MarkMarkDay(int day)
{
    m_dateBox->setText(datetext::format(m_state.calendarDate));
    m_state.entryDate = m_dateBox->text();
    if (!m_surface || !m_layout.isDrawn(day) || m_layout.monthLength == 0)
        return;
    const int cell = m_layout.cellOfDay(day);
    const float x = static_cast<float>(cell % 7) * m_geometry.cellWidth + m_geometry.xOffset;
    const float y = static_cast<float>(cell / 7 + 1) * m_geometry.cellHeight + m_geometry.yOffset;
    const int column = cell % 7;
    const QColor pen = column == 0 || column == 6 ? kGrey : QColor(0, 0, 0);
    m_surface->drawNotXorRect(x, y, x + 0.6f * m_geometry.cellWidth, y + 0.9f * m_geometry.cellHeight, pen);
}

void MonthCalendar::GetDay(float x, float y)
{
    const std::optional<int> day = calendar::dayAt(m_layout, m_geometry, x, y);
    if (!day || m_layout.monthLength == 0)
        return;
    MarkMarkDay(m_state.calendarDate.day());
    m_state.calendarDate = m_layout.dateOfDay(*day);
    if (*day <= 0 || *day > m_layout.monthLength) {
        m_keepRequest = true;
        DispCalender();
    }
    MarkMarkDay(m_state.calendarDate.day());
}
