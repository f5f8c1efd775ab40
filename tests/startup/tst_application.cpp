#include <QtTest>

#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"

// The whole program, started as a user would, without the crash supervisor.
class ApplicationTest : public QObject
{
    Q_OBJECT

    // Keys go to our windows only on a display nobody else uses.
    OwnDisplay m_display;
    QTemporaryDir m_dir;

    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }
    QString logFile() const { return m_dir.path() + QStringLiteral("/zirko.log"); }
    QStringList plainStart() const
    {
        return {"--gdb", "--disable-singleton", "--config", configDir(), "--log", logFile()};
    }
    static QString readText(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Presses the Quit shortcut in the window; other tests share the display
    // and may take the focus, so the key goes to the window itself, again
    // until something answers.
    static void pressInWindow(ClientProcess &client, qulonglong window, const QString &key,
                              const QString &awaitedTitle = QString())
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
            ClientProcess::xdotool({"key", "--window", QString::number(window), key});
            if (awaitedTitle.isEmpty() ? client.waitForFinished(1500)
                                       : ClientProcess::findWindow(awaitedTitle, client.pid(), 1500) != 0)
                return;
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_display.isValid()); }

    void init()
    {
        QDir(configDir()).removeRecursively();
        QFile::remove(logFile());
        QDir().mkpath(configDir());
    }

    void startsAndQuitsInOrder()
    {
        // Settings the user already had: the beta flag must follow the defaults again.
        ClientProcess::presetSetting(configDir(), "Zirko/isBeta", false);
        ClientProcess::presetSetting(configDir(), "General/confirmExit", false);
        ClientProcess client;
        client.start(plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY2(window, qPrintable(client.errorText()));

        const QString log = readText(logFile());
        QVERIFY(log.contains(QLatin1String(
            "Application started [version 3.12.19] [revision 10459] [arch x86_64] oldType==0")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register ChangeMemo event:  1000")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register ATevent:  1034")));
        QVERIFY(log.contains(QLatin1String("ZirkoEvent: register Null event:  1100")));
        QVERIFY(log.contains(QLatin1String("submain: checkConfig( \"") + configDir()));

        pressInWindow(client, window, "ctrl+q");
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);

        const QString finalLog = readText(logFile());
        const int loopEnd = finalLog.indexOf(QLatin1String("event loop ended"));
        const int windowGone = finalLog.indexOf(QLatin1String("main window deleted"));
        const int handlerGone = finalLog.indexOf(QLatin1String("X error handler deleted"));
        QVERIFY2(loopEnd > 0 && windowGone > loopEnd && handlerGone > windowGone, qPrintable(finalLog.right(500)));

        const QMap<QString, QString> stored = TestSupport::readIniFile(configDir() + QStringLiteral("/KVX.conf"));
        QVERIFY(!stored.contains(QStringLiteral("Zirko/isBeta")));
        QCOMPARE(stored.value(QStringLiteral("General/confirmExit")), QStringLiteral("false"));
    }

    void loggingOffStillWritesTheStartupLine()
    {
        ClientProcess::presetSetting(configDir(), "Advanced/General/loggingOn", false);
        ClientProcess::presetSetting(configDir(), "General/confirmExit", false);
        ClientProcess client;
        client.start(plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY(window);
        // With logging off the "--log" name is not taken up: the line goes to
        // the default log, and it is the only line there.
        const QString text = readText(QDir::homePath() + QStringLiteral("/.zirko/log/zazevozar.log"));
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
        QVERIFY2(text.trimmed().endsWith(QLatin1String("oldType==1")), qPrintable(text));
        QVERIFY(!QFile::exists(logFile()));
        pressInWindow(client, window, "ctrl+q");
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }

    void exitAsksFirstWhenConfirmationIsOn()
    {
        ClientProcess client;
        client.start(plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY(window);
        pressInWindow(client, window, "ctrl+q", "Exit - Zirko Team");
        const qulonglong question = ClientProcess::findWindow("Exit - Zirko Team", client.pid());
        QVERIFY2(question, "no exit confirmation");
        QCOMPARE(client.process().state(), QProcess::Running);
        pressInWindow(client, question, "Return");
        QVERIFY(client.waitForFinished());
        QCOMPARE(client.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(ApplicationTest)
#include "tst_application.moc"
