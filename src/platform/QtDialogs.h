#pragma once

#include "platform/Dialogs.h"

class QWidget;

// Message boxes and the folder chooser of the running desktop.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    bool question(const QString& prompt, const QString& title) override;
    void notice(const QString& prompt, const QString& title) override;
    void warning(const QString& prompt, const QString& title) override;
    QString chooseFolder(const QString& prompt, const QString& startFolder) override;
    int choice(const QString& prompt, const QString& title, const QStringList& buttons) override;
    QString chooseFileToSave(const QString& prompt, const QString& startPath, const QString& filter) override;

private:
    QWidget* m_owner;
};
