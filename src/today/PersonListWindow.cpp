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
    accessibleroles::exposeAsWindow(this);
    auto* layout = new QVBoxLayout(this);
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));
    layout->addWidget(Heading);

    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    peopletree::setUp(List, {{QStringLiteral("最後に会った日"), 1}});
    layout->addWidget(List);

    // The people listed, on paper or in a PDF file.
    Print = new PrintButton(this);
    Print->setObjectName(QStringLiteral("Print"));
    layout->addWidget(Print, 0, Qt::AlignRight);
    Print->setAvailable([this] { return List->topLevelItemCount() > 0; });
    setTabOrder(List, Print);
    connect(Print, &PrintButton::printChosen, this, [this] { emit sheetRequested(listedLines(), false); });
    connect(Print, &PrintButton::pdfChosen, this, [this] { emit sheetRequested(listedLines(), true); });

    auto* hint = new QLabel(QStringLiteral("Enter キーかダブルクリックで記入のページを開きます"), this);
    hint->setObjectName(QStringLiteral("Hint"));
    QFont small = hint->font();
    small.setPointSize(8);
    hint->setFont(small);
    layout->addWidget(hint);

    connect(List, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
    resize(twips(4800), twips(5400));
}

void PersonListWindow::showPeople(const QString& title, const QList<today::ListedPerson>& people,
                                  const QString& dateHeader)
{
    List->setHeaderLabels({QStringLiteral("名前"), dateHeader});
    fill(title, people);
    if (List->topLevelItemCount() > 0)
        List->setCurrentItem(List->topLevelItem(0));
    List->setFocus();
}

void PersonListWindow::updatePeople(const QString& title, const QList<today::ListedPerson>& people)
{
    QTreeWidgetItem* current = List->currentItem();
    const QString currentLine = current ? current->data(0, Qt::UserRole).toString() : QString();
    const int currentRow = current ? List->indexOfTopLevelItem(current) : 0;
    fill(title, people);
    const int count = List->topLevelItemCount();
    if (count == 0)
        return;
    for (int row = 0; row < count; ++row) {
        if (List->topLevelItem(row)->data(0, Qt::UserRole).toString() == currentLine) {
            List->setCurrentItem(List->topLevelItem(row));
            return;
        }
    }
    List->setCurrentItem(List->topLevelItem(std::min(currentRow, count - 1))); // gone: its neighbour
}

void PersonListWindow::fill(const QString& title, const QList<today::ListedPerson>& people)
{
    setWindowTitle(title);
    List->setAccessibleName(title);
    Heading->setText(QStringLiteral("%1（%2人）").arg(title).arg(people.size()));
    List->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(people.size());
    for (const today::ListedPerson& person : people) {
        auto* item = new QTreeWidgetItem({person.line, person.date ? datetext::format(*person.date) : QString()});
        item->setData(0, Qt::UserRole, person.line);
        items << item;
    }
    List->addTopLevelItems(items);
}

QStringList PersonListWindow::listedLines() const
{
    return peopletree::lines(List);
}

void PersonListWindow::choose(QTreeWidgetItem* item)
{
    if (item)
        emit personChosen(item->data(0, Qt::UserRole).toString());
}
