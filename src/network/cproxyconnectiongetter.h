#ifndef CPROXYCONNECTIONGETTER_H
#define CPROXYCONNECTIONGETTER_H

#include <QObject>
#include <QScopedPointer>
#include <QUrl>

class CProxyConnectionGetterPrivate;

// Opens a TCP connection to a host through the configured proxy (HTTP
// CONNECT, or SOCKS 5 for the chat connection) with blocking socket calls
// and hands back its descriptor, or -1 when there is no tunnel; callers then
// connect directly. The proxy settings live in group "Advanced", keys
// "Connection\...".
//
// When an HTTP proxy answers 407 the getter asks the main window for
// credentials (bang_ask_proxy_credentials) and waits, in its caller's
// thread, for handle_proxy_credentials(); an accepted answer starts the
// attempt over. A wait can be ended from the asking side
// (cancelCredentialsRequest(), cancelAllCredentialsRequests()), so a worker
// thread never outlives the window that should have answered it.
//
// One attempt at a time per getter; each owner keeps its own.
class CProxyConnectionGetter : public QObject
{
    Q_OBJECT
public:
    enum PT { HttpsProxy = 1, PersistentProxy = 2 };

    explicit CProxyConnectionGetter(QObject *parent = nullptr);
    ~CProxyConnectionGetter() override;

    // Whether the proxy of that kind is switched on (its type not consulted).
    static bool isProxyEnabled(PT kind);

    // Reads the stored credentials of the kind, then runs one attempt. The
    // descriptor (0 or more) belongs to the caller; -1 means no tunnel.
    int create_proxy_connection(PT kind, const QUrl &target, int tag);
    // One attempt with the credentials the getter holds now.
    int create_proxy_connection2(PT kind, const QUrl &target, int tag);

    // How long the proxy may keep the caller waiting: for the connect and
    // for each of its replies. 30000 ms unless set.
    int replyTimeout() const;
    void setReplyTimeout(int ms);

    // Ends this getter's wait for credentials, if it is waiting, as if the
    // user had cancelled. Safe from any thread.
    void cancelCredentialsRequest();
    // Gives up the attempt under way and every later one: its waits on the
    // proxy end at once, a wait for credentials ends as cancelled, and the
    // caller gets -1 (a host lookup of the proxy's name is not cut short).
    // Safe from any thread.
    void abort();
    // Ends every getter's wait and refuses prompts that were about to be
    // asked; called when the window that answers them goes away.
    static void cancelAllCredentialsRequests();
    // Whether object is a getter waiting for its credentials now. Compares
    // the address only, so it is safe with an object that no longer exists.
    static bool isWaitingForCredentials(const QObject *object);

    // What a prompt that names object asks for, as the main window sees it
    // when the prompt arrives: a getter still waiting, a request that was
    // cancelled before anyone looked at it (told once), or neither.
    enum CredentialsRequest { NoCredentialsRequest, PendingCredentialsRequest, CancelledCredentialsRequest };
    static CredentialsRequest takeCredentialsRequest(const QObject *object);
    // Hands an answer to getter when it is still waiting for one (checked
    // under the registry's lock); false when nobody waits any more.
    static bool deliverCredentials(const QObject *getter, bool accepted, const QString &user,
                                   const QString &password);

signals:
    void bang_ask_proxy_credentials(const QString &realm, const QString &user, const QString &password,
                                    QObject *getter);

public slots:
    void handle_proxy_credentials(bool accepted, const QString &user, const QString &password);

private:
    QScopedPointer<CProxyConnectionGetterPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CProxyConnectionGetter)
    Q_DISABLE_COPY(CProxyConnectionGetter)
};

#endif // CPROXYCONNECTIONGETTER_H
