#ifndef CPROXYCONNECTIONGETTER_H
#define CPROXYCONNECTIONGETTER_H

#include <QObject>
#include <QUrl>

// Opens a TCP connection to a host through the configured proxy and hands
// back its descriptor, or -1 when there is no tunnel (the caller then
// connects directly). For now no proxy is spoken to: every call answers -1.
class CProxyConnectionGetter : public QObject
{
    Q_OBJECT
public:
    enum PT { HttpsProxy = 1, PersistentProxy = 2 };

    explicit CProxyConnectionGetter(QObject *parent = nullptr);

    // A connected descriptor that belongs to the caller, or -1.
    int create_proxy_connection(PT kind, const QUrl &target, int tag);
};

#endif // CPROXYCONNECTIONGETTER_H
