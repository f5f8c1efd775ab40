#ifndef XMPPPEERS_H
#define XMPPPEERS_H

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/testcertificates.h"
#include "support/tiedprocess.h"

// Chat peers for the tests, each on free ports of 127.0.0.1 and ::1, with
// a certificate chain for "localhost" and 127.0.0.1 made at start (its root
// trusted by nobody until trustCa()).

// Debian's prosody 0.12 in the foreground with a configuration of its own:
// STARTTLS required, legacy authentication, roster, disco, carbons, ping and
// groups from a groups file. Domain "localhost".
class ProsodyServer
{
public:
    ProsodyServer();
    ~ProsodyServer();

    // Before start(): modules left out ("carbons") and the groups file.
    void setWithout(const QStringList &modules) { m_without = modules; }
    void setGroups(const QString &groupsFile) { m_groups = groupsFile; }
    // Before start(): the port to listen on; 0 takes a free one.
    void setPort(quint16 port) { m_port = port; }

    bool start();
    void stop();
    // An account on the running server (prosodyctl register).
    bool addUser(const QString &user, const QString &password);

    quint16 port() const { return m_port; }
    QString domain() const { return QStringLiteral("localhost"); }
    QString log() const;
    QString folder() const { return m_dir.path(); }
    // The server's certificate and the root of its chain.
    QSslCertificate certificate() const;
    QString caFile() const { return m_certificates.rootPem; }
    // Every TLS socket made from now on in this process trusts the root.
    void trustCa() const;
    QString errorString() const { return m_error; }

private:
    QString configFile() const;

    QTemporaryDir m_dir;
    // It would not end with its test's standard input, as the scripts do.
    TiedProcess m_process;
    TestSupport::CertificateChain m_certificates;
    quint16 m_port = 0;
    QStringList m_without;
    QString m_groups;
    QString m_error;
};

// A scripted server (xmpp_scripted_peer.py) for exchanges a real server
// will not produce: it plays a list of steps on every connection and logs
// what it receives. See the script's header for the steps.
class ScriptedXmppPeer
{
public:
    ScriptedXmppPeer();
    ~ScriptedXmppPeer();

    bool start(const QJsonArray &steps);
    void stop();
    quint16 port() const { return m_port; }
    QSslCertificate certificate() const;
    void trustCa() const;

    // The log's events ("connect", "recv", "step", "tls", "done", "closed",
    // "timeout"...), each with its connection number.
    QList<QJsonObject> events() const;
    int count(const QString &event) const;
    bool waitFor(const QString &event, int count = 1, int timeoutMs = 10000) const;
    // Everything received, in order.
    QString received() const;
    QString errorString() const { return m_error; }

    // Steps of a server that brings a client through STARTTLS and the
    // legacy log-in up to the roster (with discovery offering no carbons).
    static QJsonArray handshake(const QString &rosterItems = QString());
    // Steps of a server that answers the legacy log-in with the given
    // <error/> element.
    static QJsonArray refusedLogin(const QString &error);
    // Steps of a server that takes TLS and then ends every stream, in one
    // of the ways a hostile one may: "big" (a stanza over the 1 MiB bound
    // after the roster), "deep" (nesting past 64 levels after the roster),
    // "dtd" (a DTD after the roster) or "close" ("</stream:stream>" right
    // after STARTTLS). holdMs: how long the session stands first.
    static QJsonArray endingEveryStream(const QString &way, int holdMs = 0);
    static QJsonObject expect(const QString &pattern);
    static QJsonObject send(const QString &text);
    static QString header();

private:
    QTemporaryDir m_dir;
    // It would not end with its test's standard input, as the scripts do.
    TiedProcess m_process;
    TestSupport::CertificateChain m_certificates;
    quint16 m_port = 0;
    QString m_error;
};

// A team member's client (xmpp_contact.py on python3-slixmpp) signed in to
// the prosody server: it reports what it receives and sends on command.
class XmppContact
{
public:
    XmppContact();
    ~XmppContact();

    bool start(const QString &jid, const QString &password, quint16 port);
    void stop();
    // For the next start(): what slixmpp prints goes to file instead of this
    // process's error output.
    void setErrorLog(const QString &file)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(file);
    }
    // A chat message, or any stanza as raw XML.
    bool sendMessage(const QString &to, const QString &body);
    // Chat messages sent in one go, in this order.
    bool sendMessages(const QString &to, const QStringList &bodies);
    bool sendRaw(const QString &xml);
    // A chat state notification alone ("composing", "paused", "active"...).
    bool sendChatState(const QString &to, const QString &state);
    // A message the server held back, stamped stamp (XEP-0203).
    bool sendDelayed(const QString &to, const QString &body, const QDateTime &stamp);
    // Its own presence with a show value ("away", "dnd"; empty: available).
    bool sendPresence(const QString &show);
    // The messages with a body it received: "from", "to", "body", "type",
    // "state" (the chat state it carries, or empty) and "time" (seconds
    // since 1970).
    QList<QJsonObject> messages();
    // Every message it received, those with a chat state alone too.
    QList<QJsonObject> allMessages();
    // The presences it received: "from", "type", "show".
    QList<QJsonObject> presences();
    QString errorString() const { return m_error; }

private:
    bool command(const QJsonObject &command);
    void readEvents(int timeoutMs);

    QProcess m_process;
    QList<QJsonObject> m_messages;
    QList<QJsonObject> m_allMessages;
    QList<QJsonObject> m_presences;
    bool m_ready = false;
    QString m_error;
};

#endif // XMPPPEERS_H
