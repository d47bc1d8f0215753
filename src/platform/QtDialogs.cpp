#include "platform/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {
// A box is read with its text as well as its title when it opens, whatever the screen reader.
void describe(QMessageBox& box, const QString& prompt)
{
    box.setAccessibleDescription(prompt);
}
} // namespace

bool QtDialogs::question(const QString& prompt, const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, prompt, QMessageBox::Ok | QMessageBox::Cancel, m_owner);
    box.setDefaultButton(QMessageBox::Ok);
    describe(box, prompt);
    return box.exec() == QMessageBox::Ok;
}

void QtDialogs::notice(const QString& prompt, const QString& title)
{
    QMessageBox box(QMessageBox::Information, title, prompt, QMessageBox::Ok, m_owner);
    describe(box, prompt);
    box.exec();
}

void QtDialogs::warning(const QString& prompt, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, prompt, QMessageBox::Ok, m_owner);
    describe(box, prompt);
    box.exec();
}

QString QtDialogs::chooseFolder(const QString& prompt, const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(m_owner, prompt, startFolder, QFileDialog::ShowDirsOnly);
    // Only a real file-system folder counts; anything else is a cancel.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

QString QtDialogs::chooseFileToSave(const QString& prompt, const QString& startPath, const QString& filter)
{
    // The chooser asks itself before a file is replaced.
    return QFileDialog::getSaveFileName(m_owner, prompt, startPath, filter);
}

int QtDialogs::choice(const QString& prompt, const QString& title, const QStringList& buttons)
{
    QMessageBox box(QMessageBox::Question, title, prompt, QMessageBox::Cancel, m_owner);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added.append(box.addButton(caption, QMessageBox::AcceptRole));
    box.setDefaultButton(QMessageBox::Cancel); // Enter pressed out of habit chooses nothing
    describe(box, prompt);
    box.exec();
    return int(added.indexOf(box.clickedButton()));
}
