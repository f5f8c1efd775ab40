#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "settings/cnativesettingspage.h"
#include "settings/cverifygrabbers.h"
#include "support/testsupport.h"

namespace {
QLineEdit *field(QWidget *page, const char *name)
{
    return TestSupport::namedChild<QLineEdit>(page, name);
}

int openVerifyWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        count += qobject_cast<CVerifyGrabbers *>(widget) && widget->isVisible();
    return count;
}
} // namespace

class tst_NativePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void init()
    {
        CSettingsV2RW settings;
        settings.remove("Native");
    }

    void defaults()
    {
        CNativeSettingsPage page;
        QCOMPARE(field(&page, "commandLineEdit")->text(), QString("/bin/tar"));
        QCOMPARE(field(&page, "argsLineEdit")->text(), QString("-cvjf {fileName}.tar.bz2 {args}"));
        QCOMPARE(field(&page, "commandLineEdit")->toolTip(), QString());
        QCOMPARE(field(&page, "commandLineEdit")->styleSheet(), QString());
    }

    void commandCheck_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("warning");
        QTest::newRow("typed half way") << "/bin/ta" << "File does not exist";
        QTest::newRow("completed") << "/bin/tar" << "";
        QTest::newRow("empty") << "" << "File does not exist";
        QTest::newRow("not executable") << "notexec" << "File is not executable";
        QTest::newRow("searchable folder") << "folder" << "";
        QTest::newRow("shell words") << "/bin/tar; touch x" << "File does not exist";
    }

    void commandCheck()
    {
        QFETCH(QString, command);
        QFETCH(QString, warning);
        QTemporaryDir tmp;
        if (command == "notexec") {
            command = tmp.path() + "/plain";
            QFile file(command);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (command == "folder") {
            command = tmp.path();
        }
        CNativeSettingsPage page;
        QLineEdit *edit = field(&page, "commandLineEdit");
        edit->setText(command);
        QCOMPARE(edit->toolTip(), warning);
        QCOMPARE(edit->styleSheet(), warning.isEmpty() ? QString() : QString("QLineEdit { color: red; }"));
    }

    // Stored as typed, warning or not; read back by the next page.
    void storesAsTyped()
    {
        {
            CNativeSettingsPage page;
            field(&page, "commandLineEdit")->setText("/bin/ta");
            field(&page, "argsLineEdit")->setText(" -cf {fileName}.tar {args} ");
            page.writeSettings();
        }
        CNativeSettingsPage page;
        QCOMPARE(field(&page, "commandLineEdit")->text(), QString("/bin/ta"));
        QCOMPARE(field(&page, "commandLineEdit")->toolTip(), QString("File does not exist"));
        QCOMPARE(field(&page, "argsLineEdit")->text(), QString(" -cf {fileName}.tar {args} "));
        page.restoreDefaults();
        QCOMPARE(field(&page, "commandLineEdit")->text(), QString("/bin/tar"));
        QCOMPARE(field(&page, "commandLineEdit")->toolTip(), QString());
    }

    // One window at a time; it outlives the page and a new one opens once
    // it is closed.
    void verifyGrabbers()
    {
        QPointer<CVerifyGrabbers> window;
        {
            CNativeSettingsPage page;
            auto *button = page.findChild<QPushButton *>("pb_verify_grabbers");
            button->click();
            button->click();
            QCOMPARE(openVerifyWindows(), 1);
            window = TestSupport::visibleTopLevel<CVerifyGrabbers>();
            QVERIFY(window);
        }
        QVERIFY(window);
        QVERIFY(window->isVisible());
        CNativeSettingsPage page;
        window->close();
        QTRY_VERIFY(window.isNull());
        page.findChild<QPushButton *>("pb_verify_grabbers")->click();
        QCOMPARE(openVerifyWindows(), 1);
        delete TestSupport::visibleTopLevel<CVerifyGrabbers>();
    }
};

QTEST_MAIN(tst_NativePage)
#include "tst_nativepage.moc"
