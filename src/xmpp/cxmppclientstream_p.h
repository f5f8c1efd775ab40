#ifndef CXMPPCLIENTSTREAM_P_H
#define CXMPPCLIENTSTREAM_P_H

#include <QString>

#include "xmpp/cxmppclientstream.h"
#include "xmpp/cxmpprosteriq.h"

class CDroppedStanzas;

class CXmppClientStreamPrivate
{
    Q_DECLARE_PUBLIC(CXmppClientStream)
public:
    explicit CXmppClientStreamPrivate(CXmppClientStream *q);

    void requestAuthFields();
    void sendCredentials();
    void getRoster();
    void sendInitialPresence();
    void processIq(const QDomElement &element);
    void processMessage(const QDomElement &element);
    // The service account's bare address; empty when not configured.
    static QString serviceJid();

    QString mAuthFieldsId;
    QString mCredentialsId;
    QString mRosterId;
    CXmppRosterIq mRosterIq;
    CDroppedStanzas *mpDropped = nullptr;
    CXmppClientStream *q_ptr;
};

#endif // CXMPPCLIENTSTREAM_P_H
