#include "TestRegistry.h"

#include "platform/QtDialogs.h"
#include "platform/QtTranslation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs look on the box once it is open, from inside its own event loop.
void whenOpen(const std::function<void(QWidget*)>& look)
{
    QTimer::singleShot(0, qApp, [look] { look(QApplication::activeModalWidget()); });
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

} // namespace

// The boxes of the running desktop, in Qt's own Japanese.
class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(qttranslation::installJapanese(*qApp), "qtbase_ja.qm (qt6-translations-l10n) is missing");
    }

    void aQuestion()
    {
        QtDialogs dialogs;
        QString title;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenOpen([&](QWidget* open) {
            auto* box = qobject_cast<QMessageBox*>(open);
            QVERIFY(box);
            title = box->windowTitle();
            buttons = buttonTexts(box);
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(dialogs.question(QStringLiteral("新しい人を保存しますか"), QStringLiteral("ご確認")));
        QCOMPARE(title, QStringLiteral("ご確認"));
        QCOMPARE(buttons, QStringList({"OK", "キャンセル"}));
        QCOMPARE(icon, QMessageBox::Question);
    }

    void aChoiceAnswersWithTheButtonsIndex_data()
    {
        QTest::addColumn<QString>("press"); // the caption of the button pressed
        QTest::addColumn<int>("answer");
        QTest::newRow("first") << QStringLiteral("あちら") << 0;
        QTest::newRow("last") << QStringLiteral("両方") << 2;
        QTest::newRow("cancel") << QStringLiteral("キャンセル") << -1;
    }
    void aChoiceAnswersWithTheButtonsIndex()
    {
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtDialogs dialogs;
        QStringList buttons;
        QString defaultButton;
        whenOpen([&](QWidget* open) {
            auto* box = qobject_cast<QMessageBox*>(open);
            QVERIFY(box);
            buttons = buttonTexts(box);
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
        QCOMPARE(dialogs.choice(QStringLiteral("どうしますか"), QStringLiteral("ご確認"),
                                {QStringLiteral("あちら"), QStringLiteral("こちら"), QStringLiteral("両方")}),
                 answer);
        QCOMPARE(buttons, QStringList({"あちら", "こちら", "キャンセル", "両方"}));
        QCOMPARE(defaultButton, QStringLiteral("キャンセル")); // Enter out of habit chooses nothing
    }

    void aWarning()
    {
        QtDialogs dialogs;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenOpen([&](QWidget* open) {
            auto* box = qobject_cast<QMessageBox*>(open);
            QVERIFY(box);
            buttons = buttonTexts(box);
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.warning(QStringLiteral("ファイルを保存できませんでした：/a\nディスクがいっぱいです。"),
                        QStringLiteral("ご確認"));
        QCOMPARE(buttons, QStringList{"OK"});
        QCOMPARE(icon, QMessageBox::Warning);
    }

    void theFolderChooser()
    {
        QtDialogs dialogs;
        QTemporaryDir start;
        QString folder;
        QString title;
        QStringList texts;
        whenOpen([&](QWidget* open) {
            auto* chooser = qobject_cast<QFileDialog*>(open);
            QVERIFY(chooser);
            folder = chooser->directory().absolutePath();
            title = chooser->windowTitle();
            for (QLabel* label : chooser->findChildren<QLabel*>())
                texts << label->text();
            for (QPushButton* button : chooser->findChild<QDialogButtonBox*>()->findChildren<QPushButton*>())
                texts << button->text();
            chooser->reject();
        });
        QCOMPARE(dialogs.chooseFolder(QStringLiteral("フォルダーを指定してください。"), start.path()), QString());
        QCOMPARE(folder, start.path());
        QCOMPARE(title, QStringLiteral("フォルダーを指定してください。"));
        for (const char* text : {"アドレス:", "ディレクトリ:", "選択(&C)", "キャンセル"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1Char('|'))));
    }
};

REVISIT_TEST(TestQtDialogs)
#include "tst_QtDialogs.moc"
