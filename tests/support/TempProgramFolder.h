#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// An empty program folder for one test, removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();

    QString path() const { return m_dir.path(); }
    // A path inside the program folder, "data/kuiki.txt" style.
    QString file(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
