#include "platform/WidgetStyle.h"

#include "platform/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace widgetstyle {

void useJapaneseFont()
{
    // Named, not looked up: the first of them that is installed is the one used, and the font
    // database need not be read for it, so that it can be read on a thread meanwhile.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"), QStringLiteral("IPAexGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic")});
    QApplication::setFont(font);
}

namespace {

// An item view repaints all it shows when its window is activated or deactivated, for selection
// colours that may differ between the two; with one palette for both, the repaint would only cost
// the frame. Its children (viewport, headers, scroll bars) get the event from it, so they skip it too.
class SameLookOnActivation final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)
            return false;
        const auto* view = qobject_cast<QAbstractItemView*>(watched);
        return view && view->palette().isEqual(QPalette::Active, QPalette::Inactive);
    }
};

} // namespace

void setUpApplication()
{
    useJapaneseFont();
    qApp->installEventFilter(new SameLookOnActivation(qApp));
}

void refillList(QListWidget* list, const QStringList& lines)
{
    QStringList shown;
    shown.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    if (shown == lines)
        return;
    const QListWidgetItem* current = list->currentItem();
    const QString currentText = current ? current->text() : QString();
    const bool selected = current && current->isSelected();
    const bool hadCurrent = current != nullptr;
    fillList(list, lines);
    if (!hadCurrent)
        return;
    const qsizetype row = lines.indexOf(currentText);
    if (row < 0)
        return;
    list->setCurrentRow(int(row), selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

namespace {

constexpr QChar kCrStandIn(0x240D); // ␍

// Every from in text replaced by to, in one pass: QString::replace by a text of another length is
// quadratic on a large file's text.
QString replacedAll(const QString& text, QStringView from, QStringView to)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype at; (at = text.indexOf(from, start)) >= 0; start = at + from.size()) {
        out += QStringView(text).sliced(start, at - start);
        out += to;
    }
    out += QStringView(text).sliced(start);
    return out;
}

class ShortTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // With uniform item sizes the view asks for one row's size only: the widest, so the
    // horizontal scroll range is what measuring every row would give.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QModelIndex widest = widestRow >= 0 ? index.sibling(widestRow, index.column()) : QModelIndex();
        return QStyledItemDelegate::sizeHint(option, widest.isValid() ? widest : index);
    }
    int widestRow = -1;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = shownText(option->text);
    }
};

} // namespace

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

void setPointSize(QWidget* widget, int points)
{
    if (points <= 0)
        return;
    QFont f = widget->font();
    f.setPointSize(points);
    widget->setFont(f);
}

void makePageFrame(QWidget* frame, const QColor& color)
{
    frame->setGeometry(twipsRect(0, 0, 4215, 5895));
    // Only the frame's own colour: boxes and lists on it keep their white base.
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, color);
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
}

void keepOnOneLine(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
            return;
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const int cursor = box->cursorPosition();
        box->setText(flat);
        box->setCursorPosition(qMin(cursor, static_cast<int>(flat.size())));
    });
}

QString shownText(const QString& text, qsizetype length)
{
    return text.size() <= length ? text : text.left(length) + QChar(0x2026); // …
}

void limitShownText(QAbstractItemView* view)
{
    view->setItemDelegate(new ShortTextDelegate(view));
}

void fillList(QListWidget* list, const QStringList& lines)
{
    // One size for every row spares laying out each of hundreds of lines; the delegate measures
    // the row that is widest on screen (a full-width character counts twice) for them all.
    if (auto* delegate = dynamic_cast<ShortTextDelegate*>(list->itemDelegate())) {
        qsizetype widest = -1;
        delegate->widestRow = -1;
        for (qsizetype row = 0; row < lines.size(); ++row) {
            const QString shown = shownText(lines[row]);
            qsizetype width = 0;
            for (const QChar c : shown)
                width += c.unicode() < 0x2000 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 1 : 2;
            if (width > widest) {
                widest = width;
                delegate->widestRow = int(row);
            }
        }
        list->setUniformItemSizes(true);
    }
    list->clear();
    list->addItems(lines);
    // Through the view, so that it counts as set and the next focus leaves it alone.
    list->setCurrentIndex(QModelIndex());
}

namespace {

class EscapeCloses final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            static_cast<QWidget*>(watched)->close();
            return true;
        }
        return false;
    }
};

} // namespace

void closeOnEscape(QWidget* window)
{
    window->installEventFilter(new EscapeCloses(window));
}

namespace {

class CloseHides final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore(); // the native window stays for the next opening
        static_cast<QWidget*>(watched)->hide();
        return true;
    }
};

} // namespace

void hideWhenClosed(QWidget* window)
{
    window->installEventFilter(new CloseHides(window));
}

namespace {

class CtrlTabTypesTab final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
                auto* editor = static_cast<QPlainTextEdit*>(watched);
                if (!editor->isReadOnly())
                    editor->insertPlainText(QStringLiteral("\t"));
                return true;
            }
        }
        return false;
    }
};

} // namespace

void letTabMoveOn(QPlainTextEdit* editor)
{
    editor->setTabChangesFocus(true);
    editor->installEventFilter(new CtrlTabTypesTab(editor));
}

namespace {

// The CRs left once the line breaks are gone are the ones inside lines.
QString editorForm(const QString& text)
{
    return replacedAll(text, u"\r\n", u"\n").replace(QLatin1Char('\r'), kCrStandIn);
}

// Where the piece of text from from ends: after its kFillLines-th line break, or at the end. A piece never
// ends between the CR and the LF of a line break.
qsizetype pieceEnd(const QString& text, qsizetype from)
{
    for (int line = 0; line < kFillLines; ++line) {
        from = text.indexOf(QLatin1Char('\n'), from);
        if (from < 0)
            return text.size();
        ++from;
    }
    return from;
}

} // namespace

void setEditorText(QPlainTextEdit* editor, const QString& text)
{
    editor->setPlainText(editorForm(text));
}

std::function<qsizetype()> setEditorTextInPieces(QPlainTextEdit* editor, const QString& text)
{
    const qsizetype first = pieceEnd(text, 0);
    if (first == text.size()) {
        setEditorText(editor, text);
        return {};
    }
    editor->setPlainText(editorForm(text.first(first)));
    QTextDocument* document = editor->document();
    const bool undo = document->isUndoRedoEnabled();
    // What goes in after setPlainText is no step to undo, as nothing of what it puts in is.
    document->setUndoRedoEnabled(false);
    return [editor = QPointer<QPlainTextEdit>(editor), text, undo, at = first]() mutable {
        if (!editor)
            return at = text.size();
        const qsizetype end = pieceEnd(text, at);
        QTextCursor cursor(editor->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(editorForm(text.sliced(at, end - at)));
        at = end;
        if (at == text.size()) {
            editor->document()->setUndoRedoEnabled(undo);
            editor->document()->setModified(false);
        }
        return at;
    };
}

QString editorText(const QPlainTextEdit* editor)
{
    return replacedAll(editor->toPlainText().replace(kCrStandIn, QLatin1Char('\r')), u"\n", u"\r\n");
}

} // namespace widgetstyle
