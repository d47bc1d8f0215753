#include "search/SearchWindow.h"

#include "platform/AccessibleRoles.h"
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

    searchBox = new QLineEdit(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchBox->setPlaceholderText(QStringLiteral("名前・区域・記録の言葉（空白で区切ると、すべてを含むもの）"));
    searchBox->setClearButtonEnabled(true);
    searchBox->setAccessibleName(QStringLiteral("検索"));
    searchBox->setAccessibleDescription(searchBox->placeholderText());
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    accessibleroles::exposeAsStatus(countLabel); // "N 件" is read as it changes

    model = new SearchResultModel(*m_index, this);
    resultView = new QTreeView(this);
    resultView->setObjectName(QStringLiteral("resultView"));
    resultView->setAccessibleName(QStringLiteral("検索結果"));
    resultView->setModel(model);
    resultView->setRootIsDecorated(false);
    resultView->setItemsExpandable(false);
    resultView->setUniformRowHeights(true);
    resultView->setAllColumnsShowFocus(true);
    resultView->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultView->setSelectionMode(QAbstractItemView::SingleSelection);
    resultView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultView->setTextElideMode(Qt::ElideRight);
    resultView->setItemDelegateForColumn(2, new MarkedTextDelegate(resultView));
    resultView->header()->setStretchLastSection(true);
    resultView->header()->setSectionResizeMode(QHeaderView::Interactive);
    resultView->setColumnWidth(0, 190);
    resultView->setColumnWidth(1, 90);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchBox);
    layout->addWidget(countLabel);
    layout->addWidget(resultView, 1);
    setTabOrder(searchBox, resultView);

    // A keystroke searches what the index holds: while this window has the focus nothing in the
    // program saves, and files changed elsewhere are read when it is opened or comes back, and
    // when the main window looks at the files while this one is on show.
    connect(searchBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (preparing())
            showCount(); // the text is searched as the index lands
        else
            search([this, text] { model->setQuery(text); });
    });
    m_more = new QTimer(this);
    m_more->setSingleShot(true);
    m_more->setInterval(0);
    connect(m_more, &QTimer::timeout, this, [this] {
        if (!model->proceed())
            m_more->start();
        showCount();
    });
    connect(resultView, &QAbstractItemView::activated, this, [this] { openCurrent(); });
    searchBox->installEventFilter(this);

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
    delete resultView;
    delete model;
}

void SearchWindow::adoptIndex(std::unique_ptr<search::SearchIndex>& built)
{
    model->setQuery(searchBox->text());
    model->setIndex(*built); // before the empty index goes: the model reads no index that is gone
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
    search([this] { model->rerun(); });
}

void SearchWindow::search(const std::function<void()>& start)
{
    start();
    // Laid out now, before the paint: a scroll bar that the hits bring would otherwise narrow the
    // list after its first paint, and it would be painted twice.
    resultView->doItemsLayout();
    if (model->searching())
        m_more->start();
    else
        m_more->stop();
    showCount();
}

void SearchWindow::showCount()
{
    const qsizetype count = model->hitCount();
    QString text;
    if (preparing())
        text = QStringLiteral("準備しています…");
    else if (model->words().isEmpty())
        text = QStringLiteral("探したい言葉を入れてください");
    else if (model->searching())
        text = QStringLiteral("%1 件（探しています）").arg(count);
    else if (count > SearchResultModel::kShownRows)
        text = QStringLiteral("%1 件（初めの %2 件を表示）").arg(count).arg(SearchResultModel::kShownRows);
    else
        text = QStringLiteral("%1 件").arg(count);
    countLabel->setText(text);
}

void SearchWindow::openCurrent()
{
    QModelIndex current = resultView->currentIndex();
    if (!current.isValid() && model->rowCount() > 0)
        current = model->index(0, 0);
    if (!current.isValid())
        return;
    const search::SearchIndex::Hit hit = model->hitAt(current.row());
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
        emit recordChosen(personLine, m_index->editorLine(hit, model->words()));
}

bool SearchWindow::event(QEvent* event)
{
    // Files changed in another program, or saved here meanwhile, are read when the window comes back.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Find)) {
            searchBox->setFocus();
            searchBox->selectAll();
            return true;
        }
    }
    return QWidget::event(event);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    // From the box, Up and Down walk the hits and Enter opens the chosen one.
    if (watched == searchBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int rows = model->rowCount();
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && rows > 0) {
            const int now = resultView->currentIndex().isValid() ? resultView->currentIndex().row() : -1;
            const int next = std::clamp(now + (key->key() == Qt::Key_Down ? 1 : -1), 0, rows - 1);
            resultView->setCurrentIndex(model->index(next, 0));
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
