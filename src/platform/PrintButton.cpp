#include "platform/PrintButton.h"

#include <QMenu>

PrintButton::PrintButton(QWidget* parent) : QToolButton(parent)
{
    setText(QStringLiteral("印刷"));
    setAccessibleName(QStringLiteral("印刷、またはPDFに保存"));
    setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(this);
    printAction = menu->addAction(printCaption());
    pdfAction = menu->addAction(pdfCaption());
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &PrintButton::updateAvailable);
    connect(printAction, &QAction::triggered, this, &PrintButton::printChosen);
    connect(pdfAction, &QAction::triggered, this, &PrintButton::pdfChosen);
}

void PrintButton::updateAvailable()
{
    const bool available = !m_available || m_available();
    printAction->setEnabled(available);
    pdfAction->setEnabled(available);
}
