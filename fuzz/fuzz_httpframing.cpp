// An HTTP answer as the web API's client frames it: a local listener sends
// the input as the whole answer and closes; the real client reads it until
// its reply ends, one way or the other.
#include "fuzzsupport.h"
#include "network/cnetworkreply.h"
#include "network/cwww.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
QTcpServer *g_server = nullptr;
QByteArray g_answer;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    g_server = new QTcpServer;
    g_server->listen(QHostAddress::LocalHost);
    QObject::connect(g_server, &QTcpServer::newConnection, [] {
        while (QTcpSocket *peer = g_server->nextPendingConnection()) {
            QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            peer->write(g_answer);
            peer->disconnectFromHost();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_answer = FuzzSupport::bytes(data, size);
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    bool ended = false;
    {
        CWww www;
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(g_server->serverPort())));
        CNetworkReply *reply = www.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] { ended = true; loop.quit(); });
        QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, [&] { ended = true; loop.quit(); });
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10000);
        loop.exec();
        (void)reply->readAll();
    }
    if (!ended)
        qFatal("the answer never ended although the server closed the connection");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
