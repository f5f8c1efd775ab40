#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "log/logcompressthread.h"
#include "settings/cadvancedgeneralsettingspage.h"
#include "support/testsupport.h"

using TestSupport::namedChild;

namespace {
QMap<QString, QString> userFile()
{
    return TestSupport::readIniFile(ConfigV2::instance()->userFileName());
}

void setArchiver(const QString &command, const QString &flags)
{
    CSettingsV2RW settings;
    settings.beginGroup("Native");
    settings.setValue("archiveCommand", command);
    settings.setValue("archiveCommandFlags", flags);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Closes every shown message box and returns their object names.
QStringList takeMessageBoxes()
{
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible()) {
            names << box->objectName();
            box->close();
        }
    }
    return names;
}
} // namespace

class tst_AdvancedGeneralPage : public QObject
{
    Q_OBJECT

private:
    QScopedPointer<QTemporaryDir> mTmp;

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        CLogger::instance()->setType(1);
    }

    void init()
    {
        mTmp.reset(new QTemporaryDir);
        CSettingsV2RW settings;
        settings.remove("Advanced");
        settings.remove("Native");
        CLogger::instance()->setLogLocation(QString());
        takeMessageBoxes();
    }

    void logSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing stored keeps the first item") << QString() << "1";
        QTest::newRow("three and a half million bytes") << "3500000" << "3";
        QTest::newRow("fifty megabytes") << "52428800" << "50";
        QTest::newRow("beyond 32 bits matches nothing") << "5368709120" << "1";
    }

    void logSize()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (!stored.isEmpty())
            TestSupport::storeSetting("Advanced/General/logFileMaxSize", stored.toLongLong());
        CAdvancedGeneralSettingsPage page;
        QCOMPARE(namedChild<QComboBox>(&page, "logSizesComboBox")->currentText(), shown);
    }

    // The limit stores megabytes as bytes; switched off it leaves the value.
    void logSizeStored()
    {
        {
            CAdvancedGeneralSettingsPage page;
            namedChild<QCheckBox>(&page, "limitLogSizeCheck")->setChecked(true);
            QVERIFY(namedChild<QComboBox>(&page, "logSizesComboBox")->isEnabled());
            namedChild<QComboBox>(&page, "logSizesComboBox")->setCurrentText("5");
            page.writeSettings();
        }
        QCOMPARE(userFile().value("Advanced/General/logFileMaxSize"), QString("5242880"));
        QCOMPARE(CLogger::instance()->maxFileSize(), qint64(5242880));

        CAdvancedGeneralSettingsPage page;
        namedChild<QCheckBox>(&page, "limitLogSizeCheck")->setChecked(false);
        page.writeSettings();
        QCOMPARE(userFile().value("Advanced/General/logFileMaxSize"), QString("5242880"));
        QVERIFY(!TestSupport::storedSetting("Advanced/General/limitSizeOfLog").toBool());
        CAdvancedGeneralSettingsPage again;
        QCOMPARE(namedChild<QComboBox>(&again, "logSizesComboBox")->currentText(), QString("5"));
    }

    void logFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("link to a folder is stored resolved") << "link" << true;
        QTest::newRow("dangling link") << "dangling" << false;
        QTest::newRow("plain file") << "file" << false;
        QTest::newRow("read-only folder") << "readonly" << false;
        QTest::newRow("missing") << "missing" << false;
    }

    // A usable folder is stored (a link as its folder); anything else turns
    // the field red with the reason and the stored folder stays.
    void logFolder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        const QString base = mTmp->path();
        const QString previous = base + "/previous";
        const QString folder = base + "/logs";
        QVERIFY(QDir().mkpath(previous));
        QVERIFY(QDir().mkpath(folder));
        TestSupport::storeSetting("Advanced/General/logLocation", previous);
        QString typed = base + "/" + kind;
        if (kind == "folder")
            typed = folder;
        else if (kind == "link")
            QVERIFY(QFile::link(folder, typed));
        else if (kind == "dangling")
            QVERIFY(QFile::link(base + "/gone", typed));
        else if (kind == "file")
            QVERIFY(writeFile(typed, "x"));
        else if (kind == "readonly")
            QVERIFY(QDir().mkpath(typed) && QFile::setPermissions(typed, QFile::ReadOwner | QFile::ExeOwner));

        CAdvancedGeneralSettingsPage page;
        auto *field = namedChild<QLineEdit>(&page, "logLocation");
        field->setText(typed);
        QCOMPARE(field->styleSheet().contains("red"), !accepted);
        QCOMPARE(field->toolTip().isEmpty(), accepted);
        page.writeSettings();
        QCOMPARE(userFile().value("Advanced/General/logLocation"), accepted ? folder : previous);
        QCOMPARE(CLogger::instance()->logLocation(), accepted ? folder : QString());
        QFile::setPermissions(typed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The button switches the logger at once; the state reaches the
    // settings with the next store.
    void loggingButton()
    {
        CLogger::instance()->setType(0);
        CAdvancedGeneralSettingsPage page;
        auto *button = namedChild<QPushButton>(&page, "loggingButton");
        QCOMPARE(button->text(), QString("Stop logging"));
        button->click();
        QCOMPARE(CLogger::instance()->type(), 1);
        QCOMPARE(button->text(), QString("Start logging"));
        QVERIFY(!userFile().contains("Advanced/General/loggingOn"));
        page.writeSettings();
        QCOMPARE(userFile().value("Advanced/General/loggingOn"), QString("false"));
        button->click();
        QCOMPARE(CLogger::instance()->type(), 0);
        CLogger::instance()->setType(1);
    }

    // Folder and file names stay literal: no shell sees them.
    void packLogs()
    {
        const QString folder = mTmp->path() + "/a b;touch x";
        QVERIFY(QDir().mkpath(folder));
        CLogger::instance()->setLogFilePath(folder + "/zirko.log");
        QVERIFY(writeFile(folder + "/zirko.log", "live\n"));
        const QString rotated = CLogger::instance()->rotatedFileName(1);
        QVERIFY(writeFile(rotated, "rotated\n"));
        setArchiver("/bin/tar", "-cvjf {fileName}.tar.bz2 {args}");
        const QString target = folder + "/ZirkoAppLogs_20261215_120000.tar.bz2";
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(mTmp->path()));

        CAdvancedGeneralSettingsPage page;
        page.show();
        auto *packButton = namedChild<QPushButton>(&page, "packLogsButton");
        page.packLogsInto(target);
        QVERIFY(!packButton->isEnabled());
        QVERIFY(namedChild<QWidget>(&page, "terminal")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(packButton->isEnabled(), 30000);
        QDir::setCurrent(before);

        QCOMPARE(takeMessageBoxes(), QStringList{"packLogsDoneBox"});
        QProcess tar;
        tar.start("tar", {"-tjf", target});
        QVERIFY(tar.waitForFinished(30000));
        const QString listing = QString::fromUtf8(tar.readAllStandardOutput());
        QVERIFY2(listing.contains(QFileInfo(rotated).fileName()), qPrintable(listing));
        QVERIFY2(listing.contains("_zirko.log"), qPrintable(listing));
        QVERIFY(!QFile::exists(mTmp->path() + "/x"));
        QVERIFY(!QFile::exists(folder + "/x"));
        QVERIFY(!QFile::exists("x"));
        page.hide();
        QVERIFY(!namedChild<QWidget>(&page, "terminal")->isVisible());
    }

    void packFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("target without the archive suffix") << "/bin/tar" << "logs";
        QTest::newRow("archiver fails") << "/bin/false" << "logs.tar.bz2";
        QTest::newRow("archiver missing") << "/bin/ta" << "logs.tar.bz2";
    }

    void packFails()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        CLogger::instance()->setLogFilePath(mTmp->path() + "/zirko.log");
        QVERIFY(writeFile(mTmp->path() + "/zirko.log", "live\n"));
        setArchiver(command, "-cvjf {fileName}.tar.bz2 {args}");
        CAdvancedGeneralSettingsPage page;
        auto *packButton = namedChild<QPushButton>(&page, "packLogsButton");
        page.packLogsInto(mTmp->path() + "/" + name);
        QTRY_VERIFY_WITH_TIMEOUT(packButton->isEnabled(), 30000);
        QCOMPARE(takeMessageBoxes(), QStringList{"packLogsFailedBox"});
    }

    // The page goes while the archiver still runs, or right after the
    // packing started: the stop reaches the thread either way, the archiver
    // is killed (or never started) and the thread awaited; no running
    // thread is destroyed or left behind.
    void closeWhilePacking_data()
    {
        QTest::addColumn<bool>("archiverFirst");
        QTest::newRow("archiver running") << true;
        QTest::newRow("right after the start") << false;
    }

    void closeWhilePacking()
    {
        QFETCH(bool, archiverFirst);
        CLogger::instance()->setLogFilePath(mTmp->path() + "/zirko.log");
        QVERIFY(writeFile(mTmp->path() + "/zirko.log", "live\n"));
        // A long run with no output and a command line of its own.
        const QString pattern = "sleep 599.25";
        setArchiver("/bin/sleep", "599.25");
        const auto archiverRuns = [&] {
            QProcess pgrep;
            pgrep.start("pgrep", {"-f", pattern});
            pgrep.waitForFinished();
            return pgrep.exitCode() == 0;
        };
        QPointer<LogCompressThread> thread;
        {
            CAdvancedGeneralSettingsPage page;
            page.packLogsInto(mTmp->path() + "/logs.tar.bz2");
            thread = page.findChild<LogCompressThread *>();
            QVERIFY(thread);
            if (archiverFirst) {
                QTRY_VERIFY(thread->isRunning());
                QTRY_VERIFY(archiverRuns());
            }
        }
        const bool awaited = thread.isNull();
        if (!awaited) {
            // Let go: stopped again, now that it listens, and awaited here.
            thread->stop();
            thread->wait();
        }
        QVERIFY(awaited);
        QVERIFY(!archiverRuns());
    }

    // One question at a time; only Yes asks for the defaults.
    void resetQuestion()
    {
        CAdvancedGeneralSettingsPage page;
        QSignalSpy requests(&page, &CAdvancedGeneralSettingsPage::restoreDefaultsRequest);
        auto *button = namedChild<QPushButton>(&page, "resetToDefaultButton");
        button->click();
        button->click();
        QMessageBox *question = TestSupport::visibleTopLevel<QMessageBox>();
        QVERIFY(question);
        QCOMPARE(question->text(), QString("Are you sure you want to reset all settings to default values?"));
        int shown = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            shown += qobject_cast<QMessageBox *>(widget) && widget->isVisible();
        QCOMPARE(shown, 1);
        question->button(QMessageBox::No)->click();
        QCOMPARE(requests.count(), 0);

        button->click();
        question = TestSupport::visibleTopLevel<QMessageBox>();
        QVERIFY(question);
        question->button(QMessageBox::Yes)->click();
        QCOMPARE(requests.count(), 1);
    }
};

QTEST_MAIN(tst_AdvancedGeneralPage)
#include "tst_advancedgeneralpage.moc"
