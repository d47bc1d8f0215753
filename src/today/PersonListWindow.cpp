#include "today/PersonListWindow.h"

#include "notebook/DateText.h"
#include "platform/AccessibleRoles.h"
#include "platform/PrintButton.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"
#include "today/PeopleTree.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

PersonListWindow::PersonListWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PersonListWindow"));
    widgetstyle::closeOnEscape(this);
    widgetstyle::hideWhenClosed(this);
    accessibleroles::exposeAsWindow(this);
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("Heading"));
    layout->addWidget(m_heading);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List"));
    peopletree::setUp(m_list, {{QStringLiteral("最後に会った日"), 1}});
    layout->addWidget(m_list);

    // The people listed, on paper or in a PDF file.
    m_print = new PrintButton(this);
    m_print->setObjectName(QStringLiteral("Print"));
    layout->addWidget(m_print, 0, Qt::AlignRight);
    m_print->setAvailable([this] { return m_list->topLevelItemCount() > 0; });
    setTabOrder(m_list, m_print);
    connect(m_print, &PrintButton::printChosen, this, [this] { emit sheetRequested(listedLines(), false); });
    connect(m_print, &PrintButton::pdfChosen, this, [this] { emit sheetRequested(listedLines(), true); });

    auto* hint = new QLabel(QStringLiteral("Enter キーかダブルクリックで記入のページを開きます"), this);
    hint->setObjectName(QStringLiteral("Hint"));
    QFont small = hint->font();
    small.setPointSize(8);
    hint->setFont(small);
    layout->addWidget(hint);

    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
    resize(twips(4800), twips(5400));
}

void PersonListWindow::showPeople(const QString& title, const QList<today::ListedPerson>& people,
                                  const QString& dateHeader)
{
    m_list->setHeaderLabels({QStringLiteral("名前"), dateHeader});
    fill(title, people);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
}

void PersonListWindow::updatePeople(const QString& title, const QList<today::ListedPerson>& people)
{
    QTreeWidgetItem* current = m_list->currentItem();
    const QString currentLine = current ? current->data(0, Qt::UserRole).toString() : QString();
    const int currentRow = current ? m_list->indexOfTopLevelItem(current) : 0;
    fill(title, people);
    const int count = m_list->topLevelItemCount();
    if (count == 0)
        return;
    for (int row = 0; row < count; ++row) {
        if (m_list->topLevelItem(row)->data(0, Qt::UserRole).toString() == currentLine) {
            m_list->setCurrentItem(m_list->topLevelItem(row));
            return;
        }
    }
    m_list->setCurrentItem(m_list->topLevelItem(std::min(currentRow, count - 1))); // gone: its neighbour
}

void PersonListWindow::fill(const QString& title, const QList<today::ListedPerson>& people)
{
    setWindowTitle(title);
    m_list->setAccessibleName(title);
    m_heading->setText(QStringLiteral("%1（%2人）").arg(title).arg(people.size()));
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(people.size());
    for (const today::ListedPerson& person : people) {
        auto* item = new QTreeWidgetItem({person.line, person.date ? datetext::format(*person.date) : QString()});
        item->setData(0, Qt::UserRole, person.line);
        items << item;
    }
    m_list->addTopLevelItems(items);
}

QStringList PersonListWindow::listedLines() const
{
    return peopletree::lines(m_list);
}

void PersonListWindow::choose(QTreeWidgetItem* item)
{
    if (item)
        emit personChosen(item->data(0, Qt::UserRole).toString());
}
