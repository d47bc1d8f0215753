#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A home folder of the test's own, holding only the named subfolders, while it lives. The user
// folder settings are looked for inside it too, so the real account's never count.
class TempHome {
public:
    explicit TempHome(const QStringList& folders = {});
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    // A path inside the home folder, "Desktop/再訪問.txt" style.
    QString file(const QString& relative) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_home;
    QByteArray m_configHome;
    bool m_hadConfigHome;
};
