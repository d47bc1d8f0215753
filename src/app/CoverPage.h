#pragma once

#include "today/RecordCache.h"
#include "today/RecordReader.h"
#include "today/TodaySummary.h"

#include <QDate>
#include <QWidget>

#include <array>

class Clock;
class ConflictNotice;
class PersonListWindow;
class QFrame;
class QLabel;
class QPushButton;
class WhenAtHomeWindow;

// The cover page: the title, the street picture and a summary of today, counted afresh each
// time the page is shown (at start-up only once the first frame is out), with the windows
// that plan a day's visits.
class CoverPage : public QWidget {
    Q_OBJECT

public:
    CoverPage(const QString& programFolder, const Clock& clock, QWidget* parent = nullptr);

    // The conflict notice counts the copies from another computer again.
    void recountConflicts();
    // The conflict notice starts watching the folders for copies arriving.
    void watchForConflicts();

    // Showing the page: the summary is counted as the page comes on show.
    void enterPage() { show(); }
    // Nothing to store or ask: the page is left as it stands.
    bool leavePage() { return true; }
    // Counts again what changed since the last showing: at once when little changed, else (and
    // the first time) on the reader's thread, the counts showing "－" until the result lands.
    // Nothing changed on disk nor in the day: the figures stay as they are, nothing read.
    void refreshSummary();
    // Files changed elsewhere: the counts, and the lists and the table on show, read afresh.
    void lookForChanges();
    // Whether the page or one of its windows is on show, and so has figures to keep fresh.
    bool showsFigures() const;
    // How many record files the counts have read, for whoever checks that nothing is read in vain.
    int filesRead() const { return m_filesRead; }
    // A count waiting for its files to be read.
    bool counting() const { return m_reader.busy(); }
    // Opens the list of one count (0..3).
    void openList(int index);
    void openTable();
    // How often the summary has been counted, for whoever waits for it.
    int summaryCount() const { return m_summaryCount; }
    // The windows, once opened.
    PersonListWindow* listWindow() const { return m_listWindow; }
    WhenAtHomeWindow* tableWindow() const { return m_tableWindow; }

signals:
    // A person chosen in a list or in the table.
    void personChosen(const QString& personLine);
    void searchRequested();
    void backupsRequested();
    void conflictsRequested();
    // The sheet of these people, printed (or saved as a PDF file when pdf), from a list or the table.
    void sheetRequested(const QStringList& personLines, bool pdf);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const Clock& m_clock;
    QLabel* m_picture;                          // Image1: a street of small houses
    QLabel* m_title;                            // Label2: the program's title
    QLabel* m_subtitle;                         // Subtitle: small line under the title
    QFrame* m_titleBox;                         // Shape1: rounded box behind the title
    QFrame* m_line;                             // Line1: between the picture and the summary
    QLabel* m_todayDate;                        // TodayDate: today's date and weekday
    std::array<QLabel*, 4> m_countCaptions;     // CountCaption: long unmet, today's weekday, never visited, planned
    std::array<QPushButton*, 4> m_countButtons; // CountButton: each count; opens its list
    QPushButton* m_tableButton;                 // TableButton: the when-at-home table
    QPushButton* m_searchButton;                // SearchButton: the search window
    QPushButton* m_backupsButton;               // BackupsButton: the backups window
    ConflictNotice* m_conflictNotice;           // conflict copies from another computer, when there are any
    void showToday();
    void showSummary();
    void showCounting();
    // A count's text, whether it opens its list, and its name for a screen reader, in one place.
    void showCount(int index, const QString& count, bool enabled);
    // The people of one count into the list window: opening it, or keeping the user's place.
    void showList(int index, bool opening);

    today::RecordCache m_cache;
    today::RecordReader m_reader;
    today::TodaySummary m_summary;
    bool m_waitingForFirstFrame = true; // the first showing counts only after its frame is out
    bool m_countAfterPaint = false;
    int m_summaryCount = 0;
    int m_filesRead = 0;
    quint64 m_countedGeneration = 0; // of the cache, when the figures on show were counted
    QDate m_countedDay;
    bool m_showingCounting = false; // the counts show "－" until a count lands
    int m_listShown = -1;           // which count's people the list window shows
    PersonListWindow* m_listWindow = nullptr;
    WhenAtHomeWindow* m_tableWindow = nullptr;
};
