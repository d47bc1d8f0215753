#pragma once

#include "notebook/ChoiceLists.h"
#include "notebook/PageCodes.h"
#include "notebook/Settings.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the pages share, owned by the main window and handed to each page by reference.
struct AppState {
    QString programFolder;               // data and settings live beside the program
    qint16 pageCode = pagecode::StartUp; // page on show and the step within it
    Page requestedPage = Page::Cover;    // page last handed to the page switch
    SettingsValues settings;
    SettingsRead settingsRead; // what the settings files held, to save only what changed
    QString ownSettingsFile;   // this computer's file of the window position and export path
    ChoiceLists lists;
    QString entryDate;             // "yyyy/mm/dd" given to the entry page's date box
    QDate calendarDate;            // date the month calendar shows
    QStringList personList;        // entry page's list as last loaded
    QStringList deletionList;      // registration page's list as last loaded
    bool choiceListEdited = false; // editor text touched since the last save question
};
