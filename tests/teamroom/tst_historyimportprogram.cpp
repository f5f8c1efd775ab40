// The import of the older client's history in the whole program: after a
// sign-in the default location's conversation is in the history, read back
// by the python reader; the next sign-in finds nothing new.
#include <QtTest>

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

#include "roomprogram.h"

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
                     {QStringLiteral(ZIRKO_TEST_DATA "/history/read_history.py"), storedConversation()});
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
};

QTEST_MAIN(HistoryImportProgramTest)
#include "tst_historyimportprogram.moc"
