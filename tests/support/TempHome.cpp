#include "TempHome.h"

#include <QDir>
#include <QTest>

TempHome::TempHome(const QStringList& folders)
    : m_home(qgetenv("HOME")), m_configHome(qgetenv("XDG_CONFIG_HOME")),
      m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    if (!m_dir.isValid())
        QTest::qFail("cannot create a temporary home folder", __FILE__, __LINE__);
    for (const QString& folder : folders) {
        if (!QDir(m_dir.path()).mkpath(folder))
            QTest::qFail(qPrintable(QStringLiteral("cannot create %1 in the home folder").arg(folder)), __FILE__,
                         __LINE__);
    }
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(file(QStringLiteral(".config"))));
}

TempHome::~TempHome()
{
    qputenv("HOME", m_home);
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_configHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempHome::file(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}
