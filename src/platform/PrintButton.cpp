#include "platform/PrintButton.h"

#include <QMenu>

PrintButton::PrintButton(QWidget* parent) : QToolButton(parent)
{
    setText(QStringLiteral("印刷"));
    setAccessibleName(QStringLiteral("印刷、またはPDFに保存"));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    m_printAction = menu->addAction(printCaption());
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_pdfAction = menu->addAction(pdfCaption());
    m_pdfAction->setObjectName(QStringLiteral("pdfAction"));
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &PrintButton::updateAvailable);
    connect(m_printAction, &QAction::triggered, this, &PrintButton::printChosen);
    connect(m_pdfAction, &QAction::triggered, this, &PrintButton::pdfChosen);
}

void PrintButton::updateAvailable()
{
    const bool available = !m_available || m_available();
    m_printAction->setEnabled(available);
    m_pdfAction->setEnabled(available);
}
