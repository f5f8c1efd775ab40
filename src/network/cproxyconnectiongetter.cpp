#include "cproxyconnectiongetter.h"

#include "core/trace.h"

CProxyConnectionGetter::CProxyConnectionGetter(QObject *parent)
    : QObject(parent)
{
}

int CProxyConnectionGetter::create_proxy_connection(PT kind, const QUrl &target, int tag)
{
    qDebug() << Z_FUNC << ": at [1]" << tag << "kind =" << int(kind) << "host =" << target.host()
             << "port =" << target.port() << ": no tunnel";
    return -1;
}
