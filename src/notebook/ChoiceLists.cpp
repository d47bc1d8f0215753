#include "notebook/ChoiceLists.h"

#include "notebook/DataPaths.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

const QStringList& ChoiceLists::operator[](ChoiceList list) const
{
    switch (list) {
    case ChoiceList::Area: return area;
    case ChoiceList::Talk: return talk;
    case ChoiceList::Goal: return goal;
    case ChoiceList::Plan: return plan;
    }
    return area;
}

QStringList& ChoiceLists::operator[](ChoiceList list)
{
    return const_cast<QStringList&>(std::as_const(*this)[list]);
}

namespace choicelists {

namespace {

QStringList areaDefaults()
{
    QStringList lines;
    for (int i = 1; i <= 48; ++i)
        lines << QString::number(i) + QLatin1Char('-');
    for (char c = 'A'; c <= 'P'; ++c)
        lines << QString(QLatin1Char(c));
    return lines;
}

} // namespace

QString fileName(ChoiceList list)
{
    switch (list) {
    case ChoiceList::Area: return QStringLiteral("kuiki.txt");
    case ChoiceList::Talk: return QStringLiteral("talk.txt");
    case ChoiceList::Goal: return QStringLiteral("moku.txt");
    case ChoiceList::Plan: return QStringLiteral("yotei.txt");
    }
    return {};
}

QString filePath(const QString& programFolder, ChoiceList list)
{
    return QDir(datapaths::dataFolder(programFolder)).filePath(fileName(list));
}

const QStringList& defaults(ChoiceList list)
{
    static const ChoiceLists all{
        // area, talk, goal, plan
        areaDefaults(),
        {
            QStringLiteral("雑誌を配布：「」"),
            QStringLiteral("インターホン・"),
            QStringLiteral("主婦・"),
            QStringLiteral("主人・"),
            QStringLiteral("老主人・"),
            QStringLiteral("学生・"),
            QStringLiteral("子供・"),
            QStringLiteral("女性・"),
            QStringLiteral("「忙しい」"),
            QStringLiteral("「出かける」"),
            QStringLiteral("「電話中」"),
            QStringLiteral("「お客さん」"),
            QStringLiteral("「てんぷら揚げている」"),
            QStringLiteral("研究：「」"),
        },
        {
            QStringLiteral("研究"),
            QStringLiteral("雑誌経路"),
            QStringLiteral("親しみを深める"),
            QStringLiteral("出版物を紹介"),
            QStringLiteral("その他"),
        },
        {
            QStringLiteral("一両日中に行く"),
            QStringLiteral("１週間以内に行く"),
            QStringLiteral("２週間以内に行く"),
            QStringLiteral("３週間以内に行く"),
            QStringLiteral("ひと月以内に行く"),
            QStringLiteral("　月　日に行く"),
        },
    };
    return all[list];
}

textfile::WriteResult ensureFile(const QString& programFolder, ChoiceList list)
{
    const QString path = filePath(programFolder, list);
    if (QFileInfo::exists(path))
        return textfile::WriteResult::done(path);
    return textfile::writeLines(path, defaults(list));
}

QStringList readEntries(const QString& programFolder, ChoiceList list, int maxEntries)
{
    QStringList lines = textfile::readLines(filePath(programFolder, list)).value_or(QStringList());
    if (maxEntries >= 0 && lines.size() > maxEntries)
        lines.resize(maxEntries);
    return lines;
}

void loadAtStartUp(const QString& programFolder, ChoiceLists& lists)
{
    ensureFile(programFolder, ChoiceList::Area);
    lists.area = readEntries(programFolder, ChoiceList::Area);
    lists.talk.clear();
    lists.goal.clear();
    lists.plan.clear();
    ensureFile(programFolder, ChoiceList::Goal);
    lists.goal = readEntries(programFolder, ChoiceList::Goal, 5);
    ensureFile(programFolder, ChoiceList::Talk);
    lists.talk = readEntries(programFolder, ChoiceList::Talk, 5);
    ensureFile(programFolder, ChoiceList::Plan);
    lists.plan = readEntries(programFolder, ChoiceList::Plan, 6);
}

QList<textfile::WriteResult> ReloadChoiceLists(const QString& programFolder, ChoiceLists& lists, ListIdentities* read)
{
    QList<textfile::WriteResult> failures;
    for (ChoiceList list : {ChoiceList::Area, ChoiceList::Goal, ChoiceList::Talk, ChoiceList::Plan}) {
        textfile::WriteResult written = ensureFile(programFolder, list);
        if (written.toReport())
            failures << written;
        // Taken before the read: a change in between shows as a change at the save, never the reverse.
        if (read)
            (*read)[size_t(list)] = textfile::FileIdentity::of(filePath(programFolder, list));
        lists[list] = readEntries(programFolder, list);
    }
    return failures;
}

} // namespace choicelists
