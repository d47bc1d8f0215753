#include "today/WhenAtHomeWindow.h"

#include "notebook/DateText.h"
#include "platform/AccessibleRoles.h"
#include "platform/Clock.h"
#include "platform/PrintButton.h"
#include "platform/Twips.h"
#include "platform/WidgetStyle.h"
#include "today/PeopleTree.h"
#include "today/RecordCache.h"
#include "today/TodaySummary.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcTable, "revisit.table", QtWarningMsg)

constexpr int kTodayRole = Qt::UserRole + 1;
const QColor kShade(64, 96, 200);

// Paints a cell: its shade (or the selection), its count, and a red frame round the cell of
// today's weekday at the current hour. The counts' texts are laid out once and kept: the style's
// item painting lays each one out again at every paint, most of the time of opening the window.
class CellPainter final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        const bool selected = option.state & QStyle::State_Selected;
        const QVariant shade = index.data(Qt::BackgroundRole);
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        else if (shade.canConvert<QBrush>())
            painter->fillRect(option.rect, shade.value<QBrush>());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const QVariant foreground = index.data(Qt::ForegroundRole);
            painter->setPen(selected                          ? option.palette.color(group, QPalette::HighlightedText)
                            : foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                              : option.palette.color(group, QPalette::Text));
            painter->setFont(option.font);
            const QStaticText& laidOut = staticText(text, option.font);
            const QSizeF size = laidOut.size();
            painter->drawStaticText(QPointF(option.rect.x() + (option.rect.width() - size.width()) / 2,
                                            option.rect.y() + (option.rect.height() - size.height()) / 2),
                                    laidOut);
        }
        if (option.state & QStyle::State_HasFocus) { // as the style marks the current item
            const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            focus.backgroundColor =
                option.palette.color(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                     selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        if (index.data(kTodayRole).toBool()) {
            painter->save();
            painter->setPen(QPen(QColor(220, 0, 0), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

private:
    const QStaticText& staticText(const QString& text, const QFont& font) const
    {
        if (font != m_font || m_texts.size() > 1000) {
            m_texts.clear();
            m_font = font;
        }
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            it = m_texts.insert(text, QStaticText(text));
            it->setTextFormat(Qt::PlainText);
            it->prepare(QTransform(), font);
        }
        return *it;
    }
    mutable QFont m_font;
    mutable QHash<QString, QStaticText> m_texts;
};

QColor shadeFor(int count, int maximum)
{
    if (count == 0 || maximum == 0)
        return QColor(255, 255, 255);
    const double f = 0.15 + 0.85 * double(count) / double(maximum);
    return QColor(int(255 + (kShade.red() - 255) * f), int(255 + (kShade.green() - 255) * f),
                  int(255 + (kShade.blue() - 255) * f));
}

QString weekdayName(int weekday)
{
    return datetext::weekdayCharacter(weekday + 1) + QStringLiteral("曜日");
}

} // namespace

WhenAtHomeWindow::WhenAtHomeWindow(today::RecordCache& cache, const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_cache(cache), m_clock(clock)
{
    setObjectName(QStringLiteral("WhenAtHomeWindow"));
    widgetstyle::closeOnEscape(this);
    widgetstyle::hideWhenClosed(this);
    accessibleroles::exposeAsWindow(this);
    setWindowTitle(QStringLiteral("会える曜日と時間帯"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(QStringLiteral("曜日と時間帯ごとの、これまでに会えた回数"), this);
    intro->setObjectName(QStringLiteral("Intro"));
    layout->addWidget(intro);
    m_longUnmetOnly = new QCheckBox(QStringLiteral("２週間以上会えていない人だけ"), this);
    m_longUnmetOnly->setObjectName(QStringLiteral("LongUnmetOnly"));
    layout->addWidget(m_longUnmetOnly);

    m_table = new QTableWidget(today::kSlots, 7, this);
    m_table->setObjectName(QStringLiteral("Table"));
    m_table->setAccessibleName(intro->text()); // each cell is read with its slot and weekday headers
    m_table->setItemDelegate(new CellPainter(m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setTabKeyNavigation(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setWordWrap(false);
    QStringList weekdays, slotNames;
    for (int day = 1; day <= 7; ++day)
        weekdays << datetext::weekdayCharacter(day);
    for (int slot = 0; slot < today::kSlots; ++slot)
        slotNames << today::slotCaption(slot);
    m_table->setHorizontalHeaderLabels(weekdays);
    m_table->setVerticalHeaderLabels(slotNames);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setDefaultSectionSize(twips(570));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int slot = 0; slot < today::kSlots; ++slot) {
        for (int day = 0; day < 7; ++day) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(slot, day, item);
        }
    }
    // The whole table always shows: no scrolling between the slots of one day.
    const int frame = 2 * m_table->frameWidth();
    m_table->setFixedSize(m_table->verticalHeader()->sizeHint().width()
                              + 7 * m_table->horizontalHeader()->defaultSectionSize() + frame,
                          m_table->horizontalHeader()->sizeHint().height()
                              + today::kSlots * m_table->verticalHeader()->defaultSectionSize() + frame);
    m_table->installEventFilter(this);
    layout->addWidget(m_table, 0, Qt::AlignLeft);

    m_future = new QLabel(this);
    m_future->setObjectName(QStringLiteral("Future"));
    layout->addWidget(m_future);

    auto* cellRow = new QHBoxLayout;
    m_cellTitle = new QLabel(this);
    m_cellTitle->setObjectName(QStringLiteral("CellTitle"));
    cellRow->addWidget(m_cellTitle, 1);
    m_neverVisitedButton = new QPushButton(this);
    m_neverVisitedButton->setObjectName(QStringLiteral("NeverVisited"));
    m_neverVisitedButton->setAutoDefault(false);
    cellRow->addWidget(m_neverVisitedButton);
    layout->addLayout(cellRow);

    m_peopleList = new QTreeWidget(this);
    m_peopleList->setObjectName(QStringLiteral("People"));
    m_peopleList->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("回数"), QStringLiteral("最後に会った日")});
    peopletree::setUp(m_peopleList, {{QStringLiteral("回数"), 2}, {QStringLiteral("最後に会った日"), 1}});
    m_peopleList->setMinimumHeight(twips(1800));
    layout->addWidget(m_peopleList, 1);

    // The people listed, on paper or in a PDF file.
    m_print = new PrintButton(this);
    m_print->setObjectName(QStringLiteral("Print"));
    m_print->setAvailable([this] { return m_peopleList->topLevelItemCount() > 0; });
    layout->addWidget(m_print, 0, Qt::AlignRight);
    connect(m_print, &PrintButton::printChosen, this,
            [this] { emit sheetRequested(peopletree::lines(m_peopleList), false); });
    connect(m_print, &PrintButton::pdfChosen, this,
            [this] { emit sheetRequested(peopletree::lines(m_peopleList), true); });

    auto* hint = new QLabel(QStringLiteral("矢印キーでマスを移り、Enter キーで人の一覧へ。\n"
                                           "人を選んで Enter キーかダブルクリックで記入のページを開きます"),
                            this);
    hint->setObjectName(QStringLiteral("Hint"));
    QFont small = hint->font();
    small.setPointSize(8);
    hint->setFont(small);
    layout->addWidget(hint);

    setTabOrder(m_longUnmetOnly, m_table);
    setTabOrder(m_table, m_neverVisitedButton);
    setTabOrder(m_neverVisitedButton, m_peopleList);
    setTabOrder(m_peopleList, m_print);

    connect(m_longUnmetOnly, &QCheckBox::toggled, this, [this] { recount(); });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && column >= 0)
            showCell(row, column);
    });
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) { showCell(row, column); });
    connect(m_neverVisitedButton, &QPushButton::clicked, this, &WhenAtHomeWindow::showNeverVisited);
    connect(m_peopleList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { choose(item); });
}

void WhenAtHomeWindow::readPeople()
{
    m_today = m_clock.today();
    m_people = m_cache.people();
    m_readGeneration = m_cache.generation();
    const QTime now = m_clock.now().time();
    m_todaySlot = now.isValid() ? today::slotOfHour(now.hour()) : -1;
    m_todayColumn = datetext::weekdayNumber(m_today) - 1;
    for (int slot = 0; slot < today::kSlots; ++slot)
        for (int day = 0; day < 7; ++day)
            m_table->item(slot, day)->setData(kTodayRole, slot == m_todaySlot && day == m_todayColumn);
    m_neverVisited.clear();
    for (const today::ListedPerson& person : today::summarizeToday(m_people, m_today).neverVisited)
        m_neverVisited << person.line;
    m_neverVisitedButton->setText(QStringLiteral("まだ記録のない人（%1人）").arg(m_neverVisited.size()));
}

void WhenAtHomeWindow::readAgain()
{
    readPeople();
    if (m_listedNever) {
        countCells();
        listNeverVisited();
    } else {
        recount();
    }
}

void WhenAtHomeWindow::readAgainIfChanged()
{
    m_cache.absorb(today::readRecordFiles(m_cache.changedFiles()));
    if (m_cache.generation() != m_readGeneration || m_clock.today() != m_today)
        readAgain();
}

bool WhenAtHomeWindow::upToDate() const
{
    const QTime now = m_clock.now().time();
    return m_counted && m_cache.generation() == m_readGeneration && m_clock.today() == m_today
           && (now.isValid() ? today::slotOfHour(now.hour()) : -1) == m_todaySlot;
}

void WhenAtHomeWindow::refresh()
{
    // Opened again with nothing changed, the counts on show stand: only the place goes back to today.
    m_cache.absorb(today::readRecordFiles(m_cache.changedFiles()));
    const bool fresh = upToDate();
    if (!fresh)
        readPeople();
    const int row = m_todaySlot >= 0 ? m_todaySlot : 0;
    if (m_table->currentRow() == row && m_table->currentColumn() == m_todayColumn) {
        if (!fresh)
            recount(); // lists the cell's people too
        else if (!m_listedCell)
            showCell(row, m_todayColumn);
    } else {
        if (!fresh)
            countCells();
        m_table->setCurrentCell(row, m_todayColumn); // lists them on the change
    }
    m_table->setFocus();
}

void WhenAtHomeWindow::recount()
{
    countCells();
    if (m_table->currentRow() >= 0 && m_table->currentColumn() >= 0)
        showCell(m_table->currentRow(), m_table->currentColumn());
}

void WhenAtHomeWindow::countCells()
{
    qCInfo(lcTable, "table counted");
    m_counted = true;
    const today::VisitTable table = today::countVisits(m_people, m_today, m_longUnmetOnly->isChecked());
    for (int slot = 0; slot < today::kSlots; ++slot) {
        for (int day = 0; day < 7; ++day) {
            const int count = table.counts[slot][day];
            QTableWidgetItem* item = m_table->item(slot, day);
            item->setText(count > 0 ? QString::number(count) : QString());
            item->setData(Qt::AccessibleTextRole, QStringLiteral("%1回").arg(count)); // an empty cell reads 0
            item->setData(Qt::UserRole, count);
            const QColor background = shadeFor(count, table.maximum);
            item->setBackground(background);
            item->setForeground(background.lightness() < 140 ? QColor(255, 255, 255) : QColor(0, 0, 0));
            item->setToolTip(QStringLiteral("%1 %2：%3回").arg(weekdayName(day), today::slotCaption(slot)).arg(count));
        }
    }
    m_future->setText(QStringLiteral("うち今日より先の日付（予定）：%1件").arg(table.future));
}

void WhenAtHomeWindow::showCell(int slot, int weekday)
{
    const QList<today::CellPerson> met =
        today::peopleOfCell(m_people, slot, weekday, m_today, m_longUnmetOnly->isChecked());
    m_cellTitle->setText(
        QStringLiteral("%1 %2 に会えた人（%3人）").arg(weekdayName(weekday), today::slotCaption(slot)).arg(met.size()));
    m_peopleList->setAccessibleName(m_cellTitle->text());
    m_listedNever.reset();
    if (m_listedCell == met)
        return; // already listed, and the user's place in it kept
    m_listedCell = met;
    m_peopleList->clear();
    m_peopleList->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("回数"), QStringLiteral("最後に会った日")});
    QList<QTreeWidgetItem*> items;
    items.reserve(met.size());
    for (const today::CellPerson& person : met) {
        auto* item = new QTreeWidgetItem({person.line, QString::number(person.visits),
                                          person.lastVisit ? datetext::format(*person.lastVisit) : QString()});
        item->setData(0, Qt::UserRole, person.line);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    m_peopleList->addTopLevelItems(items);
    if (!items.isEmpty())
        m_peopleList->setCurrentItem(items.first());
}

void WhenAtHomeWindow::showNeverVisited()
{
    listNeverVisited();
    m_peopleList->setFocus();
}

void WhenAtHomeWindow::listNeverVisited()
{
    m_cellTitle->setText(QStringLiteral("まだ記録のない人（%1人）").arg(m_neverVisited.size()));
    m_peopleList->setAccessibleName(m_cellTitle->text());
    m_listedCell.reset();
    if (m_listedNever == m_neverVisited)
        return; // already listed, and the user's place in it kept
    m_listedNever = m_neverVisited;
    m_peopleList->clear();
    m_peopleList->setHeaderLabels({QStringLiteral("名前"), QString(), QString()});
    QList<QTreeWidgetItem*> items;
    for (const QString& line : m_neverVisited) {
        auto* item = new QTreeWidgetItem({line});
        item->setData(0, Qt::UserRole, line);
        items << item;
    }
    m_peopleList->addTopLevelItems(items);
    if (!items.isEmpty())
        m_peopleList->setCurrentItem(items.first());
}

bool WhenAtHomeWindow::event(QEvent* event)
{
    // Visits stored meanwhile, here or by another program, are counted when the window comes
    // back to the front, the user's cell or list kept.
    if (event->type() == QEvent::WindowActivate && !upToDate())
        readAgain();
    return QWidget::event(event);
}

bool WhenAtHomeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_peopleList->topLevelItemCount() > 0)
                m_peopleList->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WhenAtHomeWindow::choose(QTreeWidgetItem* item)
{
    if (item)
        emit personChosen(item->data(0, Qt::UserRole).toString());
}
