#include "search/SearchWindow.h"

#include "platform/AccessibleRoles.h"
#include "platform/Memory.h"
#include "platform/WidgetStyle.h"
#include "search/SearchResultModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Paints the matching line with its matches on a yellow ground.
class MarkedTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QList<int> marks = index.data(SearchResultModel::MarksRole).value<QList<int>>();
        if (marks.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        QStyle* style = plain.widget ? plain.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);

        QTextLayout layout(text, plain.font, painter->device());
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype k = 0; k + 1 < marks.size(); k += 2) {
            QTextLayout::FormatRange range;
            range.start = marks[k];
            range.length = marks[k + 1] - marks[k];
            range.format.setBackground(QColor(255, 240, 120));
            range.format.setForeground(QColor(0, 0, 0));
            formats << range;
        }
        layout.setFormats(formats);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, plain.widget);
        painter->save();
        painter->setClipRect(textRect);
        painter->setPen(
            plain.palette.color(plain.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
        layout.draw(painter, QPointF(textRect.left() + 2, top));
        painter->restore();
    }
};

} // namespace

SearchWindow::SearchWindow(const QString& programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_index(std::make_unique<search::SearchIndex>(programFolder))
{
    setObjectName(QStringLiteral("SearchWindow"));
    widgetstyle::closeOnEscape(this);
    accessibleroles::exposeAsWindow(this);
    setWindowTitle(QStringLiteral("検索 － 再訪問ノート"));
    setAttribute(Qt::WA_DeleteOnClose); // the index goes with the window
    resize(720, 440);

    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    m_searchBox->setPlaceholderText(QStringLiteral("名前・区域・記録の言葉（空白で区切ると、すべてを含むもの）"));
    m_searchBox->setClearButtonEnabled(true);
    m_searchBox->setAccessibleName(QStringLiteral("検索"));
    m_searchBox->setAccessibleDescription(m_searchBox->placeholderText());
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("countLabel"));
    accessibleroles::exposeAsStatus(m_countLabel); // "N 件" is read as it changes

    m_model = new SearchResultModel(*m_index, this);
    m_resultView = new QTreeView(this);
    m_resultView->setObjectName(QStringLiteral("resultView"));
    m_resultView->setAccessibleName(QStringLiteral("検索結果"));
    m_resultView->setModel(m_model);
    m_resultView->setRootIsDecorated(false);
    m_resultView->setItemsExpandable(false);
    m_resultView->setUniformRowHeights(true);
    // The scroll bar keeps its room: coming with the hits, it would narrow the list after its first
    // paint, its last column would follow, and each keystroke would paint the list twice.
    m_resultView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_resultView->setAllColumnsShowFocus(true);
    m_resultView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_resultView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_resultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_resultView->setTextElideMode(Qt::ElideRight);
    m_resultView->setItemDelegateForColumn(2, new MarkedTextDelegate(m_resultView));
    m_resultView->header()->setStretchLastSection(true);
    m_resultView->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_resultView->setColumnWidth(0, 190);
    m_resultView->setColumnWidth(1, 90);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_searchBox);
    layout->addWidget(m_countLabel);
    layout->addWidget(m_resultView, 1);
    setTabOrder(m_searchBox, m_resultView);

    // A keystroke searches what the index holds: while this window has the focus nothing in the
    // program saves, and files changed elsewhere are read when it is opened or comes back, and
    // when the main window looks at the files while this one is on show.
    connect(m_searchBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (preparing())
            showCount(); // the text is searched as the index lands
        else
            search([this, text] { m_model->setQuery(text); });
    });
    m_more = new QTimer(this);
    m_more->setSingleShot(true);
    m_more->setInterval(0);
    connect(m_more, &QTimer::timeout, this, [this] {
        if (!m_model->proceed())
            m_more->start();
        showCount();
    });
    connect(m_resultView, &QAbstractItemView::activated, this, [this] { openCurrent(); });
    m_searchBox->installEventFilter(this);

    // Built whole on its own and only then handed over, so no two threads ever touch one index.
    m_landing.start<std::unique_ptr<search::SearchIndex>>(
        [programFolder] {
            auto index = std::make_unique<search::SearchIndex>(programFolder);
            index->refresh();
            return index;
        },
        [this](std::unique_ptr<search::SearchIndex>& built) { adoptIndex(built); });
    showCount();
}

SearchWindow::~SearchWindow()
{
    // The view and its model go before the index they read: closing the window as it is destroyed
    // lays the view out once more, and the index is gone by then.
    delete m_resultView;
    delete m_model;
    // The index is the size of every record: built on many threads, it would stay the program's
    // once freed, and each search window opened again would add to it.
    m_index.reset();
    memory::giveBackFreed();
}

void SearchWindow::adoptIndex(std::unique_ptr<search::SearchIndex>& built)
{
    m_model->setQuery(m_searchBox->text());
    m_model->setIndex(*built); // before the empty index goes: the model reads no index that is gone
    m_index = std::move(built);
    search([] {});
    if (m_refreshAfterBuild) {
        m_refreshAfterBuild = false;
        refresh();
    }
}

void SearchWindow::refresh()
{
    if (preparing()) {
        m_refreshAfterBuild = true;
        return;
    }
    if (!m_index->refresh())
        return;
    search([this] { m_model->rerun(); });
}

void SearchWindow::search(const std::function<void()>& start)
{
    start();
    // Laid out now, before the paint, which the view would otherwise do after it and paint again.
    m_resultView->doItemsLayout();
    if (m_model->searching())
        m_more->start();
    else
        m_more->stop();
    showCount();
}

void SearchWindow::showCount()
{
    const qsizetype count = m_model->hitCount();
    QString text;
    if (preparing())
        text = QStringLiteral("準備しています…");
    else if (m_model->words().isEmpty())
        text = QStringLiteral("探したい言葉を入れてください");
    else if (m_model->searching())
        text = QStringLiteral("%1 件（探しています）").arg(count);
    else if (count > SearchResultModel::kShownRows)
        text = QStringLiteral("%1 件（初めの %2 件を表示）").arg(count).arg(SearchResultModel::kShownRows);
    else
        text = QStringLiteral("%1 件").arg(count);
    m_countLabel->setText(text);
}

void SearchWindow::openCurrent()
{
    QModelIndex current = m_resultView->currentIndex();
    if (!current.isValid() && m_model->rowCount() > 0)
        current = m_model->index(0, 0);
    if (!current.isValid())
        return;
    const search::SearchIndex::Hit hit = m_model->hitAt(current.row());
    // A file changed since it was read: show what it holds now rather than open a line that moved.
    if (!m_index->unchanged(hit)) {
        refresh();
        return;
    }
    // A conflict copy's record is no line of the person's file: it is dealt with where the copies are.
    if (m_index->conflictCopy(hit.person)) {
        emit conflictChosen();
        return;
    }
    const QString personLine = m_index->personLineToOpen(hit.person);
    if (hit.record < 0)
        emit personChosen(personLine);
    else
        emit recordChosen(personLine, m_index->editorLine(hit, m_model->words()));
}

bool SearchWindow::event(QEvent* event)
{
    // Files changed in another program, or saved here meanwhile, are read when the window comes back.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Find)) {
            m_searchBox->setFocus();
            m_searchBox->selectAll();
            return true;
        }
    }
    return QWidget::event(event);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // From the box, Up and Down walk the hits and Enter opens the chosen one.
    if (watched == m_searchBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int rows = m_model->rowCount();
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && rows > 0) {
            const int now = m_resultView->currentIndex().isValid() ? m_resultView->currentIndex().row() : -1;
            const int next = std::clamp(now + (key->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1);
            m_resultView->setCurrentIndex(m_model->index(next, 0));
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
