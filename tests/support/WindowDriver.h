#pragma once

#include "FixedClock.h"
#include "ScriptedDialogs.h"
#include "TempProgramFolder.h"

#include "app/MainWindow.h"
#include "platform/ClickableLabel.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <memory>

// The texts of a list's entries, in order.
inline QStringList itemsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Makes the entry with exactly this text the list's current one; fails the test when there is none.
inline void selectIn(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text.left(40)));
    list->setCurrentItem(items.first());
}

// The control of this object name within a page or window (the described control name, e.g.
// "List3", "Check1_5"); fails the test when there is none. Pages keep their controls private.
template <typename T = QWidget>
T* control(const QObject* in, const QString& name)
{
    T* found = in->findChild<T*>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no control named %1").arg(name)), __FILE__, __LINE__);
    return found;
}

// A real main window on a temporary program folder, with a fixed day and scripted dialogs.
struct WindowDriver {
    TempProgramFolder folder;
    FixedClock clock;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;

    MainWindow& start()
    {
        window = std::make_unique<MainWindow>(folder.path(), clock, dialogs);
        return showWindow();
    }

    // Shows the window and waits, as a user does, until it has painted and built its pages.
    MainWindow& showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitFor([this] { return window->pagesReady(); }, 30000))
            QTest::qFail("the window never built its pages", __FILE__, __LINE__);
        return *window;
    }

    // Every box then leaves the keyboard as a real one does on X11: no widget of the window has
    // the focus while it is open, nor right after it closes until the window is active again.
    void boxesTakeTheFocus()
    {
        dialogs.whileOpen = [] {
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
        };
    }

    // Closes the window as its close box would and forgets it.
    void close()
    {
        window->close();
        window.reset();
    }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        return control<T>(window.get(), name);
    }

    void click(const QString& name) const
    {
        if (QWidget* widget = find(name))
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    // A key pressed and released where the keyboard is: the focus widget, or the window.
    void key(Qt::Key key) const
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key);
    }

    qint16 pageCode() const { return window->state().pageCode; }

    // The number of the one page frame on show, as in Frame1..Frame6; -1 when none or several are.
    int visibleFrame() const
    {
        const Page pages[] = {Page::Cover,    Page::Entry,          Page::Registration,
                              Page::Analysis, Page::SettingsExport, Page::Help};
        int shown = -1;
        for (int i = 1; i <= 6; ++i) {
            if (window->frame(pages[i - 1])->isVisible()) {
                if (shown != -1)
                    return -1;
                shown = i;
            }
        }
        return shown;
    }
};
