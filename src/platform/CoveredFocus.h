#pragma once

#include <QList>
#include <QObject>
#include <QPair>

class QWidget;

// Keeps what an open pop-up lies over off the keyboard: a control a pop-up on show lies over
// (more than its edge) takes no focus until the pop-up closes or moves away.
class CoveredFocus : public QObject {
public:
    // The controls' focus policies as they are now are the ones they get back.
    CoveredFocus(const QList<QWidget*>& popups, const QList<QWidget*>& controls, QObject* parent);

    bool isCovered(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QList<QWidget*> m_popups;
    QList<QPair<QWidget*, Qt::FocusPolicy>> m_controls;
};
