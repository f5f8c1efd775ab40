// The own tile in the whole program, on a display of the test's own: signed
// in by an automation script against the web-API stand-in, the tile's screens
// measured on grabs of the window (import) by the box's #cdcdcd border.
#include <QtTest>

#include <QImage>
#include <QSettings>

#include "network/contract.h"
#include "app/startup.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "testpaths.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const LoginPath = "/api/auth/v1/login";
} // namespace

class OwnTileProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    int m_grabs = 0;

    QString configDir() const { return m_sandbox.configDir(); }
    QString scriptFile() const { return m_sandbox.path() + QStringLiteral("/script.txt"); }
    QString cacheFile() const
    {
        return QDir::homePath() + QStringLiteral("/.zirko/cache/tasks/teams_and_tasks_cache.ini");
    }
    QStringList arguments() const { return m_sandbox.plainStart() << "--automated-test" << scriptFile(); }
    QString log() const { return m_sandbox.log(); }
    Contract storedContract() const
    {
        QSettings settings(configDir() + QStringLiteral("/KVX.conf"), QSettings::IniFormat);
        return settings.value(QStringLiteral("UserSettings/currentContract")).value<Contract>();
    }

    // Signs bob in, waits for the contract list, then runs the given lines
    // and holds the program open for the test to look at.
    void writeScript(const QByteArray &after = QByteArray())
    {
        QFile file(scriptFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("on event contractlist_loaded @next\n"
                   "settext login_widget username bob\n"
                   "settext login_widget password \"B0b pass\"\n"
                   "click login_widget login\n"
                   "wait 60\n"
                   + after + "wait 600\n");
    }
    // Starts the program; returns its window once the script holds.
    qulonglong startAndHold(ClientProcess &client)
    {
        client.start(arguments());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        if (!window)
            return 0;
        QElapsedTimer timer;
        timer.start();
        while (!log().contains(QStringLiteral("\"wait\", \"600\"")) && timer.elapsed() < 90000)
            QTest::qWait(200);
        return log().contains(QStringLiteral("\"wait\", \"600\"")) ? window : 0;
    }
    QImage grab(qulonglong window, const QString &name)
    {
        const QString file = TestPaths::artefacts() + QStringLiteral("/owntile-%1-%2.png")
                                 .arg(name)
                                 .arg(++m_grabs);
        QDir().mkpath(QFileInfo(file).path());
        QProcess import;
        import.start(QStringLiteral("import"), {"-window", QString::number(window), file});
        if (!import.waitForFinished(30000) || import.exitCode() != 0)
            return QImage();
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // Grabs until the box has the given height (the tile may still be
    // drawing the answer that the script waited for).
    QImage grabWithBox(qulonglong window, const QString &name, int height, QRect *box)
    {
        QImage image;
        QElapsedTimer timer;
        timer.start();
        do {
            image = grab(window, name);
            *box = GrabbedImage::tileBox(image);
            if (box->height() == height)
                break;
            QTest::qWait(300);
        } while (timer.elapsed() < 30000);
        return image;
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_sandbox.reset();
        ClientProcess::presetSetting(configDir(), "General/confirmExit", false);
        ClientProcess::presetSetting(configDir(), "Advanced/General/displaySecurityWarnings", false);
        ClientProcess::presetSetting(configDir(), "TimeTracking/askForNewMemoEveryStart", false);
        ClientProcess::presetSetting(configDir(), "ZirkoServerTemplates/SnapshotPath",
                                     m_server.url(ReceiverPath).toString());
        ClientProcess::presetSetting(configDir(), "ZirkoServerTemplates/SessionIdPath",
                                     m_server.url(LoginPath).toString());
    }
    void init()
    {
        QFile::remove(m_sandbox.logFile());
    }

    // The functions below run in order: each start keeps the settings and
    // the cache of the one before.

    void firstStartScreen()
    {
        writeScript();
        ClientProcess client;
        const qulonglong window = startAndHold(client);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QRect box;
        const QImage image = grabWithBox(window, "first-start", 65, &box);
        QVERIFY(!image.isNull());
        QCOMPARE(box.height(), 65);
        QCOMPARE(box.width(), 408);
        // The list the sign-in brought is in the cache file, under the user.
        QSettings cache(cacheFile(), QSettings::IniFormat);
        cache.beginGroup(QStringLiteral("bob"));
        QCOMPARE(cache.beginReadArray(QStringLiteral("Contracts")), 3);
        cache.endArray();
        QVERIFY(storedContract().isNull());
    }

    void pausedContractScreen()
    {
        writeScript("on choosen owntile_widget Beta @next\n"
                    "choose owntile_widget contractlist Beta\n"
                    "wait 30\n");
        ClientProcess client;
        const qulonglong window = startAndHold(client);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QRect box;
        const QImage image = grabWithBox(window, "paused", 246, &box);
        QCOMPARE(box.height(), 246);
        QCOMPARE(box.width(), 408);
        // The orange pause sign in the middle, no start button (green or red).
        const QRect middle(box.left() + 10, box.top() + 60, box.width() - 20, 110);
        QVERIFY(GrabbedImage::reddish(image, middle) > 500);
        QCOMPARE(GrabbedImage::greenish(image, middle), 0);
        // The footer's blue hours.
        const QRect footer(box.left() + 1, box.bottom() - 40, box.width() - 2, 30);
        int blue = 0;
        for (int y = footer.top(); y <= footer.bottom(); ++y)
            for (int x = footer.left(); x <= footer.right(); ++x)
                blue += image.pixel(x, y) == qRgb(0x22, 0x9a, 0xef);
        QVERIFY(blue > 10);
    }

    void chooseAndStartTracking()
    {
        writeScript("on choosen owntile_widget Acme @next\n"
                    "choose owntile_widget contractlist Acme\n"
                    "wait 30\n"
                    "on clicked owntile_widget start @next\n"
                    "click owntile_widget start\n"
                    "wait 30\n");
        ClientProcess client;
        const qulonglong window = startAndHold(client);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const QString text = log();
        QVERIFY(text.contains(QStringLiteral("(\"choosen\", \"owntile_widget\", \"Acme\")")));
        QVERIFY(text.contains(QStringLiteral("(\"clicked\", \"owntile_widget\", \"start\")")));
        QVERIFY(text.contains(QStringLiteral("OwnTile::handleTTButton")));
        QCOMPARE(storedContract().contractId(), QStringLiteral("c-8001"));

        // The start request reaches the bus; the tracker that takes it up
        // is made by the main window once that owns it.
    }

    void savedChoiceAfterRestart()
    {
        writeScript();
        ClientProcess client;
        const qulonglong window = startAndHold(client);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QRect box;
        const QImage image = grabWithBox(window, "restart", 246, &box);
        QCOMPARE(box.height(), 246);
        // The green start button of the chosen, active contract.
        const QRect button(box.left() + 194, box.top() + 135, 170, 34);
        QVERIFY2(GrabbedImage::greenish(image, button) > 2000, qPrintable(QString::number(GrabbedImage::greenish(image, button))));
        QVERIFY(log().contains(QStringLiteral("Acme branding")));
    }
};

QTEST_MAIN(OwnTileProgramTest)
#include "tst_owntileprogram.moc"
