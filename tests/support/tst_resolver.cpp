// The tests' own resolver (support/testresolver.c), which the test runner
// preloads into every test and what it starts: a name that never resolves is
// answered there, at once, and no name goes to the machine's name server,
// whose answer comes when it comes.
#include "support/testsupport.h"
#include "testpaths.h"

#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <netdb.h>
#include <sys/socket.h>

namespace {
// Far below the C library's wait for a name server (5 s a try): a lookup
// answered within it waited on none.
constexpr qint64 AnswerBoundMs = 1000;
} // namespace

class ResolverTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_folder;
    QString m_log;

    // The lines of the lookups the resolver answered itself, lower case.
    QList<QByteArray> answered() const
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = log.readAll().toLower().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_log = m_folder.filePath(QStringLiteral("resolver.log"));
        // Read at each lookup: this process's own and its children's.
        qputenv("TESTRESOLVER_LOG", QFile::encodeName(m_log));
    }

    void init()
    {
        QFile::remove(m_log);
    }

    void neverResolvingNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("automated runs' suffix") << "localhost.nonexisting";
        QTest::newRow("invalid") << "no-such-host.invalid";
        QTest::newRow("nonexistent, then invalid") << "proxy.nonexistent.invalid";
        QTest::newRow("nonexistent") << "proxy.nonexistent";
        QTest::newRow("test") << "collector.test";
        QTest::newRow("example") << "files.example";
        QTest::newRow("capitals") << "NO-SUCH-HOST.INVALID";
        QTest::newRow("final dot") << "no-such-host.invalid.";
    }
    // Each form of lookup the C library offers for a name, and the toolkit's.
    void neverResolvingNames()
    {
        QFETCH(QString, name);
        const QByteArray node = name.toUtf8();
        QElapsedTimer clock;
        clock.start();

        addrinfo *found = nullptr;
        QCOMPARE(::getaddrinfo(node.constData(), "443", nullptr, &found), EAI_NONAME);
        QVERIFY(!found);
        h_errno = 0;
        QVERIFY(!::gethostbyname(node.constData()));
        QCOMPARE(h_errno, HOST_NOT_FOUND);
        h_errno = 0;
        QVERIFY(!::gethostbyname2(node.constData(), AF_INET6));
        QCOMPARE(h_errno, HOST_NOT_FOUND);
        hostent entry;
        char buffer[1024];
        hostent *result = &entry;
        int error = 0;
        QCOMPARE(::gethostbyname_r(node.constData(), &entry, buffer, sizeof buffer, &result, &error), 0);
        QVERIFY(!result);
        QCOMPARE(error, HOST_NOT_FOUND);
        result = &entry;
        error = 0;
        QCOMPARE(::gethostbyname2_r(node.constData(), AF_INET, &entry, buffer, sizeof buffer, &result, &error), 0);
        QVERIFY(!result);
        QCOMPARE(error, HOST_NOT_FOUND);
        const QHostInfo info = QHostInfo::fromName(name);
        QCOMPARE(info.error(), QHostInfo::HostNotFound);

        QVERIFY2(clock.elapsed() < AnswerBoundMs, qPrintable(QString::number(clock.elapsed())));
        // Every one was answered by the resolver, none by a name server.
        const QList<QByteArray> lines = answered();
        QCOMPARE(lines.size(), 6);
        for (const QByteArray &line : lines)
            QCOMPARE(line, "none " + node.toLower());
    }

    // Other names are looked up in the hosts file alone.
    void otherNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("localhost") << "localhost" << "127.0.0.1";
        QTest::newRow("not in the hosts file") << "unlisted-host.zirko" << "";
    }
    void otherNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QElapsedTimer clock;
        clock.start();
        const QHostInfo info = QHostInfo::fromName(name);
        QVERIFY2(clock.elapsed() < AnswerBoundMs, qPrintable(QString::number(clock.elapsed())));
        if (address.isEmpty()) {
            QCOMPARE(info.error(), QHostInfo::HostNotFound);
        } else {
            QCOMPARE(info.error(), QHostInfo::NoError);
            QVERIFY(info.addresses().contains(QHostAddress(address)));
        }
        QCOMPARE(answered(), QList<QByteArray>());
    }

    // A program the test starts looks names up through the same resolver
    // (getent: "ahosts" asks getaddrinfo, "hosts" gethostbyname2).
    void startedPrograms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("answers");
        QTest::newRow("getaddrinfo, never resolves") << QStringList{"ahosts", "localhost.nonexisting"} << 2 << "" << 1;
        QTest::newRow("gethostbyname2, never resolves") << QStringList{"hosts", "no-such-host.invalid"} << 2 << ""
                                                         << 2;
        QTest::newRow("getaddrinfo, localhost") << QStringList{"ahosts", "localhost"} << 0 << "127.0.0.1" << 0;
    }
    void startedPrograms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(int, answers);
        QProcess getent;
        getent.start(QStringLiteral("getent"), arguments);
        QVERIFY(getent.waitForFinished(30000));
        QCOMPARE(getent.exitStatus(), QProcess::NormalExit);
        QCOMPARE(getent.exitCode(), exitCode);
        const QString output = QString::fromLocal8Bit(getent.readAllStandardOutput());
        QVERIFY2(printed.isEmpty() ? output.isEmpty() : output.contains(printed), qPrintable(output));
        const QList<QByteArray> lines = answered();
        QCOMPARE(lines.size(), answers);
        for (const QByteArray &line : lines)
            QCOMPARE(line, "none " + arguments.last().toUtf8());
    }
};

QTEST_GUILESS_MAIN(ResolverTest)
#include "tst_resolver.moc"
