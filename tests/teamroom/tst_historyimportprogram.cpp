// The import of the older client's history in the whole program: after a
// sign-in the default location's conversation is in the history, read back
// by the python reader; the next sign-in finds nothing new. Quitting while a
// large import runs ends the program in order.
#include <QtTest>

#include <signal.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

#include "roomprogram.h"
#include "testpaths.h"

namespace {

QString storedConversation()
{
    QDirIterator it(QDir::homePath() + QStringLiteral("/.zirko/chat_history"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral("/bob@x.org/1400000000")))
            return path;
    }
    return QString();
}

} // namespace

class HistoryImportProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
        presetRoom();
    }

    void importOnSignIn()
    {
        const QString older = QDir::homePath() + QStringLiteral("/.zirko/chat/bob@x.org");
        QVERIFY(QDir().mkpath(older));
        QFile file(older + QStringLiteral("/f1"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1400000000:>:x:hello\\012world\n");
        file.close();

        QString before;
        {
            ClientProcess client;
            QVERIFY2(signedIn(client), qPrintable(trail()));
            QVERIFY2(waitFor(client.pid(), [] { return !storedConversation().isEmpty(); }), qPrintable(trail()));
            QVERIFY2(logHas(client.pid(), "CHistoryImportThread::run: at [3] imported 1 conversations"),
                     qPrintable(trail()));
            client.process().terminate();
            QVERIFY(client.waitForFinished());
            before = log();
        }
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {TestPaths::testData() + QStringLiteral("/history/read_history.py"), storedConversation()});
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QJsonObject record = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(record.value("direction").toString(), QStringLiteral(">"));
        QCOMPARE(record.value("time").toInt(), 1400000000);
        QCOMPARE(record.value("message").toString(), QStringLiteral("hello\nworld\n"));

        ClientProcess client;
        QVERIFY2(startAndSignIn(client), qPrintable(trail()));
        QVERIFY2(waitFor(client.pid(),
                         [&] {
                             const QString text = log();
                             return text.mid(before.size()).contains(": at [4] no new history found, return");
                         },
                         60000),
                 qPrintable(trail()));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    // SIGQUIT takes the ordinary exit path at moments of a 10,000-file
    // import that the sign-in started: the import is stopped and awaited,
    // and the program ends with 0.
    void quitDuringImport_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("300 ms") << 300;
        QTest::newRow("1 s") << 1000;
    }
    void quitDuringImport()
    {
        QFETCH(int, delayMs);
        presetRoom();
        const QString older = QDir::homePath() + QStringLiteral("/.zirko/chat");
        QDir(older).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/.zirko/chat_history")).removeRecursively();
        for (int partner = 0; partner < 10; ++partner) {
            const QString folder = older + QStringLiteral("/m%1@x.org").arg(partner);
            QVERIFY(QDir().mkpath(folder));
            for (int i = 0; i < 1000; ++i) {
                QFile file(folder + QStringLiteral("/f%1").arg(i));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray::number(1400000000 + i) + ":>:x:message " + QByteArray::number(i) + "\n");
            }
        }
        // This client's line: the log holds the earlier clients' too.
        const QString started = QStringLiteral("CHistoryImportThread::run: before CZirko::storageLocation");
        const int earlier = log().count(started);
        ClientProcess client;
        QVERIFY2(startAndSignIn(client), qPrintable(trail()));
        QVERIFY2(waitFor(client.pid(), [&] { return log().count(started) > earlier; }, 60000), qPrintable(trail()));
        QTest::qWait(delayMs);
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY2(client.waitForFinished(30000), qPrintable(trail()));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
        // The import ended (stopped, or done when the quit came late) before
        // the main window was gone.
        const QString text = log();
        const int ended = text.lastIndexOf(QStringLiteral("CHistoryImportThread::run: at ["));
        const int windowGone = text.indexOf(QStringLiteral("submain : at [2] main window deleted"));
        QVERIFY2(ended >= 0 && windowGone > ended, qPrintable(text.mid(ended, 300)));
        QDir(older).removeRecursively();
    }
};

QTEST_MAIN(HistoryImportProgramTest)
#include "tst_historyimportprogram.moc"
