#ifndef CXMPPPINGER_H
#define CXMPPPINGER_H

#include <QObject>
#include <QPointer>
#include <QString>

#include "xmpp/cxmppjid.h"

class QDomElement;
class QTimer;
class CXmppStream;

// Keeps watch over a connection that has no TCP keep-alive: once started,
// it sends one ping after an interval and closes the stream's connection
// when no start() (or stop()) follows within the time-out. The stream starts
// it when the session is up and again on every answer to a ping.
class CXmppPinger : public QObject
{
    Q_OBJECT
public:
    explicit CXmppPinger(QObject *parent = nullptr);
    ~CXmppPinger() override;

    // Both default to the network time-out (180000 ms); 0 restores it.
    void setInterval(int ms);
    int interval() const;
    void setTimeout(int ms);
    int timeout() const;

    // Whether the element answers the last ping sent (by id; the stream
    // checks the sender).
    bool isAnswer(const QDomElement &element) const;
    bool isWaitingForAnswer() const;

public slots:
    void start();
    void stop();
    void setStream(CXmppStream *stream);
    void setJid(const CXmppJid &jid);
    void setDomain(const QString &domain);
    void sendPingIq();
    void handleNetworkTimeout();
    void initTimeoutTimer();
    void destroyTimeoutTimer();

private:
    QPointer<QTimer> m_intervalTimer;
    QPointer<QTimer> m_timeoutTimer;
    QPointer<CXmppStream> m_stream;
    CXmppJid m_jid;
    QString m_domain;
    QString m_lastId;
    int m_interval = 0;
    int m_timeout = 0;
};

#endif // CXMPPPINGER_H
