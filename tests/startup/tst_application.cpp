#include <QtTest>

#include <csignal>

#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

// The whole program, started as a user would, without the crash supervisor.
class ApplicationTest : public QObject
{
    Q_OBJECT

    // Keys go to our windows only on a display nobody else uses.
    OwnDisplay m_display;
    ClientSandbox m_sandbox;

    // Presses key in the window until the client ends or, given a title,
    // until a window of that title shows.
    static void pressInWindow(ClientProcess &client, qulonglong window, const QString &key,
                              const QString &awaitedTitle = QString())
    {
        ClientSandbox::pressUntil(window, key, [&] {
            return awaitedTitle.isEmpty() ? client.waitForFinished(0)
                                          : ClientProcess::findWindow(awaitedTitle, client.pid(), 0) != 0;
        });
    }

private slots:
    void initTestCase() { QVERIFY(m_display.isValid()); }

    void init()
    {
        m_sandbox.reset();
    }

    void startsAndQuitsInOrder()
    {
        // Settings the user already had: the beta flag must follow the defaults again.
        ClientProcess::presetSetting(m_sandbox.configDir(), "Zirko/isBeta", false);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY2(window, qPrintable(client.errorText()));

        const QString log = m_sandbox.log();
        QVERIFY(log.contains(QLatin1String(
            "Application started [version 3.12.19] [revision 10459] [arch x86_64] oldType==0")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register ChangeMemo event:  1000")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register ATevent:  1034")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register Null event:  1100")));
        QVERIFY(log.contains(QLatin1String("submain: checkConfig( \"") + m_sandbox.configDir()));

        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);

        const QString finalLog = m_sandbox.log();
        const int loopEnd = finalLog.indexOf(QLatin1String("event loop ended"));
        const int windowGone = finalLog.indexOf(QLatin1String("main window deleted"));
        const int handlerGone = finalLog.indexOf(QLatin1String("X error handler deleted"));
        QVERIFY2(loopEnd > 0 && windowGone > loopEnd && handlerGone > windowGone, qPrintable(finalLog.right(500)));

        const QMap<QString, QString> stored = TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
        QVERIFY(!stored.contains(QStringLiteral("Zirko/isBeta")));
        QCOMPARE(stored.value(QStringLiteral("General/confirmExit")), QStringLiteral("false"));
    }

    void loggingOffStillWritesTheStartupLine()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "Advanced/General/loggingOn", false);
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY(window);
        // With logging off the "--log" name is not taken up: the line goes to
        // the default log, and it is the only line there.
        const QString text = ClientSandbox::readText(QDir::homePath() + QStringLiteral("/.zirko/log/zazevozar.log"));
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY2(text.trimmed().endsWith(QLatin1String("oldType==1")), qPrintable(text));
        QVERIFY(!QFile::exists(m_sandbox.logFile()));
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }

    void networkBlockLeftBehindIsClearedOnAnOrdinaryStart_data()
    {
        QTest::addColumn<bool>("scripted");
        QTest::newRow("ordinary start clears it") << false;
        QTest::newRow("a scripted start leaves it to its script") << true;
    }

    void networkBlockLeftBehindIsClearedOnAnOrdinaryStart()
    {
        QFETCH(bool, scripted);
        // A scripted run killed while it had blocked the network.
        ClientProcess::presetSetting(m_sandbox.configDir(), "Zirko/AutomatedTestURLSuffix", ".nonexisting");
        ClientProcess::presetSetting(m_sandbox.configDir(), "General/confirmExit", false);
        // Its end would end the program: it waits on.
        const QString script = m_sandbox.writeScript("network block\non * @next\nwait 600\nwait 600\n");

        ClientProcess client;
        client.start(m_sandbox.plainStart() + (scripted ? QStringList{"--automated-test", script} : QStringList()));
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid(), 60000);
        QVERIFY2(window, qPrintable(client.errorText()));
        QTRY_VERIFY(m_sandbox.log().contains(QLatin1String("Application started")));
        if (scripted)
            QTRY_VERIFY(m_sandbox.log().contains(QLatin1String("blocked == true")));
        const QMap<QString, QString> stored = TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
        QCOMPARE(stored.value(QStringLiteral("Zirko/AutomatedTestURLSuffix")),
                 scripted ? QStringLiteral(".nonexisting") : QString());
        QCOMPARE(stored.contains(QStringLiteral("Zirko/AutomatedTestURLSuffix")), scripted);
        ::kill(pid_t(client.pid()), SIGKILL);
        QVERIFY(client.waitForFinished());
    }

    void exitAsksFirstWhenConfirmationIsOn()
    {
        ClientProcess client;
        client.start(m_sandbox.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY(window);
        // SIGQUIT takes the ordinary exit path, which asks first.
        ::kill(pid_t(client.pid()), SIGQUIT);
        const qulonglong question = ClientProcess::findWindow("Confirm exit - Zirko Team", client.pid());
        QVERIFY2(question, "no exit confirmation");
        QTest::qWait(500);
        QCOMPARE(client.process().state(), QProcess::Running);
        pressInWindow(client, question, "Return");
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ApplicationTest)
#include "tst_application.moc"
