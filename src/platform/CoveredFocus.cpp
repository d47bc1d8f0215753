#include "platform/CoveredFocus.h"

#include <QEvent>
#include <QWidget>

CoveredFocus::CoveredFocus(const QList<QWidget*>& popups, const QList<QWidget*>& controls, QObject* parent)
    : QObject(parent), m_popups(popups)
{
    for (QWidget* control : controls)
        m_controls.append({control, control->focusPolicy()});
    for (QWidget* popup : popups)
        popup->installEventFilter(this);
    update();
}

bool CoveredFocus::isCovered(const QWidget* control) const
{
    // A pop-up that only touches a control's edge (the layout lets some overlap by a pixel or
    // two) leaves it in sight; one that lies over more of it covers it.
    constexpr int kEdge = 4;
    const QRect area(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* popup : m_popups) {
        // Shown to its page, whether or not the page is on show just now.
        if (popup == control || popup->isHidden())
            continue;
        const QRect shared = area.intersected(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
        if (shared.width() > kEdge && shared.height() > kEdge)
            return true;
    }
    return false;
}

bool CoveredFocus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize: update(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void CoveredFocus::update()
{
    for (const auto& [control, policy] : std::as_const(m_controls))
        control->setFocusPolicy(isCovered(control) ? Qt::NoFocus : policy);
}
