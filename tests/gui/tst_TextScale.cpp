#include "Bytes.h"
#include "TestRegistry.h"
#include "WindowDriver.h"

#include "export/SettingsExportPage.h"
#include "notebook/Settings.h"
#include "platform/TextFile.h"

#include <QComboBox>
#include <QFileInfo>

using Call = ScriptedDialogs::Call;

namespace {

const QString kSettings = QStringLiteral("kelo設定.ini");

QString ownFileOf(const WindowDriver& d)
{
    return settings::perComputerFile(settings::perComputerFolder(), d.folder.path());
}

QByteArray ownFile(const WindowDriver& d, const QByteArray& lines)
{
    return bytes::perComputerLines(d.folder.path(), lines);
}

const Call kNextStart{Call::Notice, QStringLiteral("文字の大きさは、次に起動したときから変わります。"),
                      QStringLiteral("ご確認")};

// The text-size box on the settings page, with the keyboard in it.
QComboBox* openTextScale(WindowDriver& d)
{
    d.click("Label1_4");
    QComboBox* box = control<QComboBox>(d.window->settingsExportPage(), "textScaleBox");
    box->setFocus();
    if (!QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 10000))
        QTest::qFail("the text-size box never took the focus", __FILE__, __LINE__);
    return box;
}

} // namespace

// The whole program's text size, chosen on the settings page for the next start.
class TestTextScale : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { textfile::setReadOnly(false); }

    void aLargerSizeIsKeptForTheNextStartAlone()
    {
        WindowDriver d;
        d.folder.write(kSettings,
                       bytes::settingsLines(" 10 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 "));
        d.start();
        QComboBox* box = openTextScale(d);
        QCOMPARE(box->currentText(), QStringLiteral("100％"));
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("125％"));
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{kNextStart});
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "scale=125\n"));
        d.window->move(-8, 2);
        d.close(); // the window's values go in beside it
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "i104=-120\ni105=30\nscale=125\n"));
        // The notebook's file keeps its twelve lines: another computer has a screen of its own.
        QCOMPARE(d.folder.read(kSettings),
                 bytes::settingsLines(" 10 ", " 9 ", " 9 ", QStringLiteral("C:\\共有.txt"), " 600 ", " 300 "));

        d.start();
        QCOMPARE(d.find<QComboBox>("textScaleBox")->currentText(), QStringLiteral("125％"));
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void theSizeAlreadyKeptWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("lines"); // this computer's values, null for no file
        QTest::addColumn<int>("index");        // the entry the box shows and is chosen again
        QTest::newRow("no file, 100") << QByteArray() << 0;
        QTest::newRow("150 kept") << QByteArray("i104=15\nscale=150\n") << 2;
    }
    void theSizeAlreadyKeptWritesNothing()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, index);
        WindowDriver d;
        if (!lines.isNull())
            bytes::writeFile(ownFileOf(d), ownFile(d, lines));
        const std::optional<textfile::FileIdentity> before = textfile::FileIdentity::of(ownFileOf(d));
        d.start();
        QComboBox* box = openTextScale(d);
        QCOMPARE(box->currentIndex(), index);
        emit box->activated(index); // the list opened and the same entry picked
        d.close();
        QCOMPARE(textfile::FileIdentity::of(ownFileOf(d)), before);
        QVERIFY(d.dialogs.calls().isEmpty());
    }

    void anOddSizeInTheFileIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a size not offered") << QByteArray("scale=175\n");
        QTest::newRow("no number") << QByteArray("scale=large\n");
        QTest::newRow("empty") << QByteArray("scale=\n");
    }
    void anOddSizeInTheFileIsIgnored()
    {
        QFETCH(QByteArray, line);
        WindowDriver d;
        bytes::writeFile(ownFileOf(d), ownFile(d, "i104=15\n" + line));
        d.start();
        QComboBox* box = openTextScale(d);
        QCOMPARE(box->currentText(), QStringLiteral("100％"));
        QTest::keyClick(box, Qt::Key_End);
        QCOMPARE(d.dialogs.takeCalls(), QList<Call>{kNextStart});
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "i104=15\nscale=150\n"));
    }

    void aRefusedWriteLeavesTheKeptSizeShown()
    {
        WindowDriver d;
        bytes::writeFile(ownFileOf(d), ownFile(d, "scale=125\n"));
        d.start();
        QComboBox* box = openTextScale(d);
        textfile::setReadOnly(true); // as for a notebook another program holds
        QTest::keyClick(box, Qt::Key_Down);
        const QList<Call> calls = d.dialogs.takeCalls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].kind, Call::Warning);
        QVERIFY2(calls[0].prompt.contains(QDir::toNativeSeparators(ownFileOf(d))), qPrintable(calls[0].prompt));
        QCOMPARE(box->currentText(), QStringLiteral("125％"));
        QCOMPARE(bytes::readFile(ownFileOf(d)), ownFile(d, "scale=125\n"));
    }
};

REVISIT_TEST(TestTextScale)
#include "tst_TextScale.moc"
