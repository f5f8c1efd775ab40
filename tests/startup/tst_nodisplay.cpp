// Without an X server to talk to, the program says so in one line and ends
// with status 1: no toolkit abort, no crash dialog, no core dump.
#include "support/testsupport.h"
#include "testpaths.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A display number nothing serves: no socket file of that number.
int unusedDisplayNumber()
{
    for (int n = 900; n < 1000; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    }
    return -1;
}

} // namespace

class NoDisplayTest : public QObject
{
    Q_OBJECT
private:
    // An X server that hangs up on every client: TCP port 6000 + display.
    QTcpServer m_refusing;
    int m_refusingNumber = -1;

private slots:
    void initTestCase()
    {
        for (int n = 100; n < 200 && m_refusingNumber < 0; ++n) {
            if (m_refusing.listen(QHostAddress::LocalHost, quint16(6000 + n)))
                m_refusingNumber = n;
        }
        QVERIFY2(m_refusingNumber >= 0, "no free port for the refusing display");
        connect(&m_refusing, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_refusing.nextPendingConnection()) {
                socket->abort();
                socket->deleteLater();
            }
        });
    }

    void oneLineAndStatusOne_data()
    {
        QTest::addColumn<QString>("display");    // the DISPLAY variable; null: unset
        QTest::addColumn<QStringList>("options"); // the toolkit's own display option
        QTest::addColumn<QString>("named");      // the name in the line

        const QString unused = QStringLiteral(":%1").arg(unusedDisplayNumber());
        const QString refusing = QStringLiteral("127.0.0.1:%1").arg(m_refusingNumber);
        QTest::newRow("no DISPLAY") << QString() << QStringList() << QString();
        QTest::newRow("empty DISPLAY") << QString("") << QStringList() << QString();
        QTest::newRow("nobody serves it") << unused << QStringList() << unused;
        QTest::newRow("server hangs up") << refusing << QStringList() << refusing;
        QTest::newRow("-display wins over DISPLAY")
            << QString::fromLocal8Bit(qgetenv("DISPLAY")) << QStringList{"-display", unused} << unused;
    }
    void oneLineAndStatusOne()
    {
        QFETCH(QString, display);
        QFETCH(QStringList, options);
        QFETCH(QString, named);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        if (!display.isNull())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(TestPaths::clientBinary(),
                     options + QStringList{"--config", TestSupport::configDir(), "--disable-singleton"});
        QVERIFY(client.waitForStarted());
        // The refusing server answers on this thread's event loop.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 30000);

        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(client.readAllStandardError()),
                 QStringLiteral("zirko-team: cannot open the X display '%1'\n").arg(named));
        // Nothing forked: no supervisor lines.
        QCOMPARE(client.readAllStandardOutput(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "tst_nodisplay.moc"
