#include "TempProgramFolder.h"

#include "Bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

TempProgramFolder::TempProgramFolder()
{
    if (!m_dir.isValid())
        QTest::qFail("cannot create a temporary program folder", __FILE__, __LINE__);
}

QString TempProgramFolder::file(const QString& relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QByteArray TempProgramFolder::read(const QString& relative) const
{
    return bytes::readFile(file(relative));
}

void TempProgramFolder::write(const QString& relative, const QByteArray& data) const
{
    bytes::writeFile(file(relative), data);
}

bool TempProgramFolder::exists(const QString& relative) const
{
    return QFileInfo::exists(file(relative));
}
