#include "testsupport.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

namespace TestSupport {

QString configDir()
{
    QString dir = qEnvironmentVariable("ZIRKO_TEST_CONFIG");
    if (dir.isEmpty()) {
        static QTemporaryDir fallback;
        dir = fallback.path();
    }
    QDir().mkpath(dir);
    return dir;
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace TestSupport
