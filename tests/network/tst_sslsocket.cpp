#include <QtTest>

#include <QTcpServer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "network/csslsocket.h"
#include "support/webapistandin.h"

static int readOption(qintptr fd, int level, int option)
{
    int value = -1;
    socklen_t size = sizeof(value);
    if (::getsockopt(int(fd), level, option, &value, &size) != 0)
        return -2;
    return value;
}

// A blocking TCP connection to 127.0.0.1:port, as a proxy tunnel hands it over.
static int connectedDescriptor(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SslSocketTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_good;   // certificate for localhost and 127.0.0.1
    WebApiStandIn m_wrong;  // certificate for another name

private slots:
    void initTestCase()
    {
        QVERIFY2(m_good.start(), qPrintable(m_good.errorString()));
        QVERIFY2(m_wrong.start({QStringLiteral("wrong.example.com")}), qPrintable(m_wrong.errorString()));
        m_good.trustCa();
        m_wrong.trustCa();
    }

    void descriptor()
    {
        CSslSocket socket;
        QCOMPARE(socket.descriptor(), -1);
        QVERIFY(!socket.isKeepAliveAvailable());
        // Remembered even when the base refuses it.
        QVERIFY(!socket.setSocketDescriptor(987654));
        QCOMPARE(socket.descriptor(), 987654);
    }

    void keepAlive_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("idle");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("expectedIdle");  // -1: the system's value stays
        QTest::addColumn<int>("expectedCount");
        QTest::addColumn<int>("expectedInterval");
        QTest::newRow("chat defaults") << true << 5 << 2 << 10 << 5 << 2 << 10;
        QTest::newRow("switched off") << false << 7 << 3 << 11 << 7 << 3 << 11;
        QTest::newRow("zero and negative ignored") << true << 0 << -1 << 0 << -1 << -1 << -1;
    }
    void keepAlive()
    {
        QFETCH(bool, active);
        QFETCH(int, idle);
        QFETCH(int, count);
        QFETCH(int, interval);
        QFETCH(int, expectedIdle);
        QFETCH(int, expectedCount);
        QFETCH(int, expectedInterval);

        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        CSslSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), server.serverPort());
        QVERIFY(socket.waitForConnected(5000));
        QVERIFY(socket.isKeepAliveAvailable());
        const qintptr fd = socket.socketDescriptor();
        const int systemIdle = readOption(fd, IPPROTO_TCP, TCP_KEEPIDLE);
        const int systemCount = readOption(fd, IPPROTO_TCP, TCP_KEEPCNT);
        const int systemInterval = readOption(fd, IPPROTO_TCP, TCP_KEEPINTVL);

        socket.setKeepAliveActive(active);
        socket.setKeepAliveCount(count);
        socket.setKeepAliveTimeout(idle);
        socket.setKeepAliveInterval(interval);

        QCOMPARE(readOption(fd, SOL_SOCKET, SO_KEEPALIVE), active ? 1 : 0);
        QCOMPARE(readOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), expectedIdle < 0 ? systemIdle : expectedIdle);
        QCOMPARE(readOption(fd, IPPROTO_TCP, TCP_KEEPCNT), expectedCount < 0 ? systemCount : expectedCount);
        QCOMPARE(readOption(fd, IPPROTO_TCP, TCP_KEEPINTVL),
                 expectedInterval < 0 ? systemInterval : expectedInterval);
    }

    void keepAliveNeedsConnection()
    {
        CSslSocket socket;
        socket.setKeepAliveActive(true);
        socket.setKeepAliveTimeout(5);
        QVERIFY(!socket.isKeepAliveAvailable());
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    // The owner decides on certificate problems while sslErrors() is
    // delivered; the socket itself never goes on despite them.
    void handshake_data()
    {
        QTest::addColumn<bool>("wrongServer");
        QTest::addColumn<bool>("adopt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("mismatch");
        QTest::newRow("direct, name matches") << false << false << "localhost" << false << true << false;
        QTest::newRow("direct, address matches") << false << false << "127.0.0.1" << false << true << false;
        QTest::newRow("direct, wrong name refused") << true << false << "localhost" << false << false << true;
        QTest::newRow("direct, wrong name ignored") << true << false << "localhost" << true << true << true;
        QTest::newRow("adopted, peer name matches") << false << true << "localhost" << false << true << false;
        QTest::newRow("adopted, other peer name refused")
            << false << true << "other.example.com" << false << false << true;
        QTest::newRow("adopted, other peer name ignored")
            << false << true << "other.example.com" << true << true << true;
    }
    void handshake()
    {
        QFETCH(bool, wrongServer);
        QFETCH(bool, adopt);
        QFETCH(QString, name);
        QFETCH(bool, ignore);
        QFETCH(bool, encrypted);
        QFETCH(bool, mismatch);
        const quint16 port = wrongServer ? m_wrong.port() : m_good.port();

        CSslSocket socket;
        QList<QSslError> reported;
        connect(&socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
                [&](const QList<QSslError> &errors) {
                    reported = errors;
                    if (ignore)
                        socket.ignoreSslErrors();
                });
        QSignalSpy encryptedSpy(&socket, &QSslSocket::encrypted);
        QSignalSpy errorSpy(&socket, &QAbstractSocket::errorOccurred);

        if (adopt) {
            const int fd = connectedDescriptor(port);
            QVERIFY(fd >= 0);
            QVERIFY(socket.setSocketDescriptor(fd, QAbstractSocket::ConnectedState, QIODevice::ReadWrite));
            QCOMPARE(socket.descriptor(), fd);
            socket.setPeerName(name);
            socket.startClientEncryption();
        } else {
            socket.connectToHostEncrypted(name, port);
        }
        QTRY_VERIFY_WITH_TIMEOUT(encryptedSpy.count() + errorSpy.count() > 0, 10000);

        QCOMPARE(encryptedSpy.count() == 1, encrypted);
        bool sawMismatch = false;
        for (const QSslError &error : reported)
            sawMismatch |= error.error() == QSslError::HostNameMismatch;
        QCOMPARE(sawMismatch, mismatch);
        if (!encrypted) {
            QCOMPARE(errorSpy.count(), 1);
            QCOMPARE(errorSpy.at(0).at(0).value<QAbstractSocket::SocketError>(),
                     QAbstractSocket::SslHandshakeFailedError);
        }
    }

    void emitConnected()
    {
        CSslSocket socket;
        QSignalSpy spy(&socket, &QAbstractSocket::connected);
        socket.emitConnected();
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(SslSocketTest)
#include "tst_sslsocket.moc"
