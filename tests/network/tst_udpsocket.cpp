#include <QtTest>

#include <QUdpSocket>
#include <thread>

#include "network/cudpsocket.h"

// A 48-byte datagram, the size of a time query.
static QByteArray query(char fill = '\x1b')
{
    QByteArray data(48, '\0');
    data[0] = fill;
    return data;
}

class UdpSocketTest : public QObject
{
    Q_OBJECT
private slots:
    void bindChoosesPort()
    {
        CUdpSocket socket;
        QCOMPARE(socket.localPort(), quint16(0));
        QVERIFY(socket.bind(0));
        QVERIFY(socket.localPort() != 0);
    }

    void bindToTakenPortFallsBack()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
        CUdpSocket socket;
        QVERIFY(socket.bind(holder.localPort()));
        QVERIFY(socket.localPort() != 0);
        QVERIFY(socket.localPort() != holder.localPort());
    }

    void failuresKeepSystemText()
    {
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        QVERIFY(!socket.bind(0));  // already bound
        QVERIFY(!socket.errorString().isEmpty());

        CUdpSocket sender;
        // Broadcast is refused without SO_BROADCAST.
        QCOMPARE(sender.writeDatagram(query(), QHostAddress::Broadcast, 123), qint64(-1));
        QVERIFY(!sender.errorString().isEmpty());
    }

    void roundTrip()
    {
        QUdpSocket responder;
        QVERIFY(responder.bind(QHostAddress::LocalHost, 0));
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        QCOMPARE(socket.writeDatagram(query(), QHostAddress::LocalHost, responder.localPort()), qint64(48));

        QVERIFY(responder.waitForReadyRead(2000));
        QHostAddress from;
        quint16 fromPort = 0;
        QByteArray request(int(responder.pendingDatagramSize()), '\0');
        responder.readDatagram(request.data(), request.size(), &from, &fromPort);
        QCOMPARE(request, query());
        QCOMPARE(fromPort, socket.localPort());
        QCOMPARE(responder.writeDatagram(query('\x1c'), from, fromPort), qint64(48));

        QVERIFY(socket.waitForReadyRead(2000));
        QVERIFY(socket.hasPendingDatagrams());
        QCOMPARE(socket.pendingDatagramSize(), qint64(48));
        char answer[48];
        QHostAddress sender;
        quint16 senderPort = 0;
        QCOMPARE(socket.readDatagram(answer, sizeof(answer), &sender, &senderPort), qint64(48));
        QCOMPARE(QByteArray(answer, 48), query('\x1c'));
        QCOMPARE(sender, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(senderPort, responder.localPort());
        QVERIFY(!socket.hasPendingDatagrams());
    }

    void silentPeerTimesOut()
    {
        QUdpSocket silent;  // bound, never answers
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        QCOMPARE(socket.writeDatagram(query(), QHostAddress::LocalHost, silent.localPort()), qint64(48));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!socket.waitForReadyRead(300));
        QVERIFY(clock.elapsed() >= 290);
        QVERIFY(!socket.hasPendingDatagrams());
    }

    void waitWithoutTime()
    {
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!socket.waitForReadyRead(0));
        QVERIFY(clock.elapsed() < 200);

        QUdpSocket peer;
        QCOMPARE(peer.writeDatagram(query(), QHostAddress::LocalHost, socket.localPort()), qint64(48));
        // Loopback delivery is quick but not instant; a true wait queues it.
        QTRY_VERIFY(socket.hasPendingDatagrams() || socket.waitForReadyRead(0));
        QCOMPARE(socket.pendingDatagramSize(), qint64(48));
    }

    void negativeTimeWaitsForDatagram()
    {
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        const quint16 port = socket.localPort();
        std::thread late([port] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            QUdpSocket peer;
            peer.writeDatagram(query(), QHostAddress::LocalHost, port);
        });
        QElapsedTimer clock;
        clock.start();
        const bool ready = socket.waitForReadyRead(-1);
        late.join();
        QVERIFY(ready);
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(socket.pendingDatagramSize(), qint64(48));
    }

    void queueKeepsOrderAndCuts()
    {
        CUdpSocket socket;
        QVERIFY(socket.bind(0));
        QCOMPARE(socket.pendingDatagramSize(), qint64(0));
        char buffer[64];
        QCOMPARE(socket.readDatagram(buffer, sizeof(buffer)), qint64(0));

        QUdpSocket peer;
        peer.writeDatagram(query('A'), QHostAddress::LocalHost, socket.localPort());
        peer.writeDatagram(QByteArray("second"), QHostAddress::LocalHost, socket.localPort());
        QVERIFY(socket.waitForReadyRead(2000));
        QVERIFY(socket.waitForReadyRead(2000));

        // Only 10 bytes of the first fit; the rest of it is gone.
        QCOMPARE(socket.readDatagram(buffer, 10), qint64(10));
        QCOMPARE(QByteArray(buffer, 10), query('A').left(10));
        QCOMPARE(socket.pendingDatagramSize(), qint64(6));
        QCOMPARE(socket.readDatagram(buffer, sizeof(buffer)), qint64(6));
        QCOMPARE(QByteArray(buffer, 6), QByteArray("second"));
        QVERIFY(!socket.hasPendingDatagrams());
    }
};

QTEST_GUILESS_MAIN(UdpSocketTest)
#include "tst_udpsocket.moc"
