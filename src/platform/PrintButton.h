#pragma once

#include <QToolButton>

#include <functional>

class QAction;

// "印刷" with its two ways, printed or saved as a PDF file, for a list of people or a person's
// records: one button every window and page offers them by. It only asks; whoever shows it does.
class PrintButton : public QToolButton {
    Q_OBJECT
public:
    explicit PrintButton(QWidget* parent = nullptr);

    static QString printCaption() { return QStringLiteral("印刷…"); }
    static QString pdfCaption() { return QStringLiteral("PDFに保存…"); }

    // Asked each time the menu opens: both ways are offered only when there is something to print.
    void setAvailable(std::function<bool()> available) { m_available = std::move(available); }
    // Offers both ways or neither, as setAvailable's function answers now.
    void updateAvailable();

signals:
    void printChosen();
    void pdfChosen();

private:
    // Each action's object name is its member's name without the m_ ("pdfAction").
    QAction* m_printAction; // the print preview, printing from it
    QAction* m_pdfAction;   // the same as a PDF file
    std::function<bool()> m_available;
};
