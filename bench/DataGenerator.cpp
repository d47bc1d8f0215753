#include "DataGenerator.h"

#include "notebook/ChoiceLists.h"
#include "platform/TextFile.h"
#include "records/EntryAids.h"
#include "records/RecordFile.h"
#include "registry/PersonRegistry.h"

#include <QDir>
#include <QRandomGenerator>

namespace benchdata {

namespace {

const QStringList kSurnames = {"田中", "青木", "山本", "佐藤",   "鈴木", "高橋", "伊藤", "渡辺", "中村", "小林",
                               "加藤", "吉田", "山田", "佐々木", "松本", "井上", "木村", "林",   "斎藤", "清水"};
const QStringList kGivenNames = {"花子", "一郎", "和子", "健", "美穂", "誠", "恵子", "大輔",
                                 "裕子", "茂",   "由美", "浩", "明美", "隆", "幸子", "修"};
const QStringList kTalkTails = {"「目ざめよ」を渡した",
                                "お孫さんの話",
                                "庭の花の話",
                                "次回は研究の続き",
                                "玄関先で少しだけ",
                                "ご主人と話した",
                                "天気の話から聖書の話へ",
                                ""};

QString nameOf(QRandomGenerator& random, int i)
{
    return QStringLiteral("%1-%2　%3")
        .arg(i % 48 + 1)
        .arg(kSurnames[random.bounded(kSurnames.size())], kGivenNames[random.bounded(kGivenNames.size())]);
}

} // namespace

bool generate(const QString& programFolder, const Options& options, QString* error)
{
    QRandomGenerator random(options.seed);
    if (!QDir(programFolder).mkpath(QStringLiteral("data/hito2"))) {
        *error = QStringLiteral("cannot create %1/data/hito2").arg(programFolder);
        return false;
    }
    ChoiceLists lists;
    choicelists::ReloadChoiceLists(programFolder, lists); // the default lists, as a first start writes them
    const QStringList& talk = choicelists::defaults(ChoiceList::Talk);
    const QStringList& goal = choicelists::defaults(ChoiceList::Goal);
    const QStringList& plan = choicelists::defaults(ChoiceList::Plan);

    QStringList registry;
    for (int i = 0; i < options.persons; ++i) {
        const QString line = QString::number(101 + i) + QStringLiteral("  ") + nameOf(random, i);
        if (i % 97 == 96) {
            registry << QLatin1Char('*') + line;
            continue;
        }
        registry << (i % 41 == 40 ? QLatin1Char('-') + line : line);
        if (i % 71 == 70)
            continue; // registered, never opened: no record file
        textfile::WriteResult written;
        if (i % 53 == 52) {
            written = records::ensureRecordFile(programFolder, line);
        } else {
            // Newest visit between 0 and 39 days ago, then roughly weekly, on the person's usual days.
            const int usualShift = random.bounded(3);
            QDate day = options.today.addDays(-(i % 40));
            QStringList recordTexts;
            for (int k = 0; k < options.records; ++k) {
                records::VisitEntry entry;
                entry.date = day.toString(QStringLiteral("yyyy/MM/dd"));
                entry.time = QString::fromLatin1(entryaids::timeSlots()[random.bounded(14)].text);
                entry.talk = talk[random.bounded(talk.size())] + kTalkTails[random.bounded(kTalkTails.size())];
                if (random.bounded(3) != 0)
                    entry.goal = goal[random.bounded(goal.size())];
                if (random.bounded(2) != 0)
                    entry.plan = plan[random.bounded(plan.size())];
                recordTexts << records::composeRecord(entry);
                day = day.addDays(-7 + (random.bounded(5) == 0 ? usualShift - 1 : 0));
            }
            const std::optional<QString> path = records::RecordFilePath(programFolder, line);
            written = textfile::writeText(*path, recordTexts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        }
        if (!written) {
            *error = QStringLiteral("cannot write %1: %2").arg(written.path, written.errorString);
            return false;
        }
    }
    const textfile::WriteResult written = textfile::writeLines(registry::registryPath(programFolder), registry);
    if (!written) {
        *error = QStringLiteral("cannot write %1").arg(written.path);
        return false;
    }
    return true;
}

} // namespace benchdata
