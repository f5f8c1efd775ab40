#include <QtTest>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include "network/cnetworkerror.h"
#include "support/testsupport.h"

Q_DECLARE_METATYPE(CNetworkError::Code)

namespace {

// A finished reply carrying a given toolkit error, as a failed request leaves it.
class FailedReply : public QNetworkReply
{
public:
    FailedReply(int error, const QString &text)
    {
        open(QIODevice::ReadOnly); // opening resets the error text
        setError(QNetworkReply::NetworkError(error), text);
        setFinished(true);
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

// A socket left in a given error state.
class FailedSocket : public QTcpSocket
{
public:
    FailedSocket(int error, const QString &text)
    {
        setSocketError(QAbstractSocket::SocketError(error));
        setErrorString(text);
    }
};

QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    previousHandler(type, context, message);
}

} // namespace

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void failed(const CNetworkError &error);
};

class NetworkErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        warnings.clear();
        previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void cleanup() { qInstallMessageHandler(previousHandler); }

    void defaultValue()
    {
        CNetworkError error;
        QCOMPARE(error.code(), CNetworkError::NoError);
        QCOMPARE(error.errorString(), QStringLiteral("No error"));
        QVERIFY(!error.isError());
        QVERIFY(!error.isFatal());
        QVERIFY(QMetaType::type("CNetworkError") != QMetaType::UnknownType);
    }

    void fromReply_data()
    {
        QTest::addColumn<int>("replyError");
        QTest::addColumn<CNetworkError::Code>("code");
        QTest::addColumn<bool>("warns");
        const QList<QPair<int, CNetworkError::Code>> known = {
            {0, CNetworkError::NoError},
            {1, CNetworkError::ConnectionRefusedError},
            {2, CNetworkError::RemoteHostClosedError},
            {3, CNetworkError::HostNotFoundError},
            {4, CNetworkError::TimeoutError},
            {5, CNetworkError::OperationCanceledError},
            {6, CNetworkError::SslHandshakeFailedError},
            {99, CNetworkError::UnknownNetworkError},
            {101, CNetworkError::ProxyConnectionRefusedError},
            {102, CNetworkError::ProxyConnectionClosedError},
            {103, CNetworkError::ProxyNotFoundError},
            {104, CNetworkError::ProxyTimeoutError},
            {105, CNetworkError::ProxyAuthenticationRequiredError},
            {199, CNetworkError::UnknownProxyError},
            {201, CNetworkError::ContentAccessDenied},
            {202, CNetworkError::ContentOperationNotPermittedError},
            {203, CNetworkError::ContentNotFoundError},
            {204, CNetworkError::AuthenticationRequiredError},
            {299, CNetworkError::UnknownContentError},
            {301, CNetworkError::ProtocolUnknownError},
            {302, CNetworkError::ProtocolInvalidOperationError},
            {399, CNetworkError::ProtocolFailure},
        };
        for (const auto &row : known)
            QTest::addRow("reply %d", row.first) << row.first << row.second << false;
        // Errors the toolkit has but our list does not.
        for (int unknown : {7, 8, 205, 206, 401, 402, 403, 499, -1})
            QTest::addRow("unlisted reply %d", unknown) << unknown << CNetworkError::UnknownNetworkError << true;
    }
    void fromReply()
    {
        QFETCH(int, replyError);
        QFETCH(CNetworkError::Code, code);
        QFETCH(bool, warns);
        FailedReply reply(replyError, QStringLiteral("reply text"));
        CNetworkError error(&reply);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.errorString(), QStringLiteral("reply text"));
        if (warns) {
            QCOMPARE(warnings.size(), 1);
            QCOMPARE(warnings.first(),
                     QStringLiteral("CNetworkError: Unkonown errorCode '%1' QNetworkReply::NetworkError "
                                    "does not contain this value").arg(replyError));
        } else {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        }
    }

    void fromSocket_data()
    {
        QTest::addColumn<int>("socketError");
        QTest::addColumn<CNetworkError::Code>("code");
        QTest::addColumn<bool>("warns");
        const QList<QPair<int, CNetworkError::Code>> known = {
            {-1, CNetworkError::UnknownNetworkError},
            {0, CNetworkError::ConnectionRefusedError},
            {1, CNetworkError::RemoteHostClosedError},
            {2, CNetworkError::HostNotFoundError},
            {3, CNetworkError::ContentAccessDenied},
            {4, CNetworkError::SocketResourceError},
            {5, CNetworkError::TimeoutError},
            {6, CNetworkError::DatagramTooLargeError},
            {7, CNetworkError::UnknownNetworkError},
            {8, CNetworkError::AddressInUseError},
            {9, CNetworkError::SocketAddressNotAvailableError},
            {10, CNetworkError::UnsupportedSocketOperationError},
            {11, CNetworkError::OperationCanceledError},
            {12, CNetworkError::ProxyAuthenticationRequiredError},
            {13, CNetworkError::SslHandshakeFailedError},
        };
        for (const auto &row : known)
            QTest::addRow("socket %d", row.first) << row.first << row.second << false;
        // The socket's proxy errors and beyond are not in our list.
        for (int unknown : {14, 15, 16, 17, 18, 19, 20, 21, 22})
            QTest::addRow("unlisted socket %d", unknown) << unknown << CNetworkError::UnknownNetworkError << true;
    }
    void fromSocket()
    {
        QFETCH(int, socketError);
        QFETCH(CNetworkError::Code, code);
        QFETCH(bool, warns);
        FailedSocket socket(socketError, QStringLiteral("socket text"));
        CNetworkError error(&socket);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.errorString(), QStringLiteral("socket text"));
        if (warns) {
            QCOMPARE(warnings.size(), 1);
            QCOMPARE(warnings.first(),
                     QStringLiteral("CNetworkError: Unkonown errorCode '%1' QAbstractSocket::SocketError "
                                    "does not contain this value").arg(socketError));
        } else {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        }
    }

    // Real failures on 127.0.0.1: nobody listens on the port.
    void refusedConnection()
    {
        const quint16 port = TestSupport::freePort();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!socket.waitForConnected(5000));
        CNetworkError fromSocket(&socket);
        QCOMPARE(fromSocket.code(), CNetworkError::ConnectionRefusedError);
        QCOMPARE(fromSocket.errorString(), socket.errorString());

        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        CNetworkError fromReply(reply);
        QCOMPARE(fromReply.code(), CNetworkError::ConnectionRefusedError);
        QVERIFY(fromReply.isError());
        delete reply;
    }

    void isFatal()
    {
        for (int code = 0; code <= CNetworkError::UnsupportedSocketOperationError; ++code) {
            const bool fatal = code == CNetworkError::SslHandshakeFailedError
                || code == CNetworkError::ProtocolUnknownError;
            QCOMPARE(CNetworkError(CNetworkError::Code(code), QString()).isFatal(), fatal);
            QCOMPARE(CNetworkError(CNetworkError::Code(code), QString()).isError(), code != 0);
        }
    }

    void debugOutput_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "CNetworkError::NoError";
        QTest::newRow("time-out") << 4 << "CNetworkError::TimeoutError";
        QTest::newRow("last") << 26 << "CNetworkError::UnsupportedSocketOperationError";
        QTest::newRow("above the list") << 27 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void debugOutput()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QString out;
        QDebug(&out) << CNetworkError::Code(code);
        QCOMPARE(out.trimmed(), name);

        QString full;
        QDebug(&full) << CNetworkError(CNetworkError::Code(code), QStringLiteral("Socket operation timed out"));
        QCOMPARE(full.trimmed(), QStringLiteral("CNetworkError ( %1 Socket operation timed out )").arg(name));
    }

    void travelsThroughQueuedSignals()
    {
        Emitter emitter;
        CNetworkError received;
        connect(&emitter, &Emitter::failed, this, [&](const CNetworkError &error) { received = error; },
                Qt::QueuedConnection);
        emit emitter.failed(CNetworkError(CNetworkError::TimeoutError, QStringLiteral("late")));
        QTRY_COMPARE(received.code(), CNetworkError::TimeoutError);
        QCOMPARE(received.errorString(), QStringLiteral("late"));
    }
};

QTEST_GUILESS_MAIN(NetworkErrorTest)
#include "tst_networkerror.moc"
