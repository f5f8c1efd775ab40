#include "cxmppclientstream.h"
#include "cxmppclientstream_p.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "network/csslsocket.h"
#include "xmpp/cdroppedstanzas.h"
#include "xmpp/cxmppbasicauthiq.h"
#include "xmpp/cxmppstreamfeatures.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>

CXmppClientStreamPrivate::CXmppClientStreamPrivate(CXmppClientStream *q)
    : q_ptr(q)
{
}

CXmppClientStream::CXmppClientStream(QObject *parent)
    : CXmppStream(parent)
    , d_ptr(new CXmppClientStreamPrivate(this))
{
    d_func()->mpDropped = new CDroppedStanzas(QStringLiteral("CXmppClientStream"), this);
}

CXmppClientStream::~CXmppClientStream() = default;

CDroppedStanzas *CXmppClientStream::droppedStanzas() const
{
    return d_func()->mpDropped;
}

void CXmppClientStream::getRoster()
{
    d_func()->getRoster();
}

void CXmppClientStream::processAuthenticated()
{
    getRoster();
}

void CXmppClientStream::processStanza(const QDomElement &element)
{
    Q_D(CXmppClientStream);
    const QString tag = element.tagName();
    if (CXmppStreamFeatures::isFeatures(element)) {
        if (socket() && socket()->isEncrypted()) {
            d->requestAuthFields();
            return;
        }
        const CXmppStreamFeatures features(element);
        qDebug() << Z_FUNC << ": at [1] starttls ==" << features.starttls();
        if (configuration().tlsMode() != CXmppConfiguration::TLSDisabled
            && features.starttls() != CXmppStreamFeatures::Disabled)
            sendData(QStringLiteral("<%1 xmlns='%2'/>").arg(xmppName(XmppStartTls), xmppName(XmppNsTls)).toLatin1());
        return;
    }
    if (tag == QLatin1String("proceed")) {
        if (socket() && !socket()->isEncrypted())
            socket()->startClientEncryption();
        return;
    }
    if (CXmppIq::isIq(element)) {
        d->processIq(element);
        return;
    }
    if (CXmppPresence::isPresence(element)) {
        CXmppPresence presence(CXmppPresence::Offline);
        if (presence.parse(element))
            processPresence(presence);
        else
            qDebug() << Z_FUNC << ": can't parse presence";
        return;
    }
    if (CXmppMessage::isMessage(element)) {
        d->processMessage(element);
        return;
    }
    // Anything else (a stream error, say) ends with the server closing.
    qDebug() << Z_FUNC << ": at [6] ignored:" << tag;
}

void CXmppClientStreamPrivate::processIq(const QDomElement &element)
{
    Q_Q(CXmppClientStream);
    const QString id = element.attribute(QStringLiteral("id"));
    const CXmppIq::Type type = CXmppIq::iqType(element);
    if ((type == CXmppIq::Result || type == CXmppIq::Error) && !q->isFromServerOrSelf(element)) {
        // Only the server or the own account answers our requests.
        qDebug() << Z_FUNC << ": at [3.0] an answer from" << element.attribute(QStringLiteral("from"))
                 << "ignored";
        return;
    }
    switch (type) {
    case CXmppIq::Result:
        if (!mAuthFieldsId.isEmpty() && id == mAuthFieldsId) {
            mCredentialsId.clear();
            mAuthFieldsId.clear();
            sendCredentials();
        } else if (!mCredentialsId.isEmpty() && id == mCredentialsId) {
            emit q->bang_xmpp_ok();
            q->processAuthenticated();
        } else if (!mRosterId.isEmpty() && id == mRosterId) {
            mRosterId.clear();
            mRosterIq.parseItems(element.firstChildElement(QStringLiteral("query")));
            q->setSessionEstablished(true);
            emit q->rosterReceived(mRosterIq);
            sendInitialPresence();
        }
        break;
    case CXmppIq::Error: {
        CXmppError error;
        if (error.parse(element))
            q->processXmppError(error);
        else
            qDebug() << Z_FUNC << ": can't parse xmpp error";
        break;
    }
    case CXmppIq::Get: {
        CXmppError answer(CXmppError::BadRequest, CXmppError::Continue, -1);
        answer.setAttribute(XmppStanza::Id, id);
        answer.setAttribute(XmppStanza::To, element.attribute(QStringLiteral("from")));
        q->sendPacket(answer);
        break;
    }
    case CXmppIq::Set:
        // Only the server may change the roster (RFC 6121, 2.1.6).
        if (!element.firstChildElement(QStringLiteral("query")).isNull()
            && element.firstChildElement(QStringLiteral("query")).namespaceURI() == xmppName(XmppNsRoster)
            && !q->isFromServerOrSelf(element))
            mpDropped->note(QStringLiteral("roster pushes from strangers"), element.attribute(QStringLiteral("from")));
        break;
    }
}

void CXmppClientStreamPrivate::processMessage(const QDomElement &element)
{
    Q_Q(CXmppClientStream);
    const CXmppJid from(element.attribute(QStringLiteral("from")));
    const QString service = serviceJid();
    // Without a configured account nobody may push snapshots: two
    // addresses without "@" would both read as the empty address.
    if (element.attribute(QStringLiteral("type")) == QLatin1String("headline") && !service.isEmpty()
        && !from.node().isEmpty() && from.bare().compare(service, Qt::CaseInsensitive) == 0) {
        emit q->snapshotReceived(CXmppSnapshot(element.firstChildElement()));
        return;
    }
    CXmppMessage message;
    if (!message.parse(element, q->configuration().jid())) {
        qDebug() << Z_FUNC << ": can't parse message";
        return;
    }
    // Another account's "copy of the user's traffic" would put words in the
    // user's mouth: what it wraps is dropped, the rest reads as its sender's
    // plain message.
    if (message.isForgedCarbon())
        mpDropped->note(QStringLiteral("forged carbon copies"), element.attribute(QStringLiteral("from")));
    if (!message.body().isEmpty()) {
        q->processMessage(message);
        return;
    }
    if (message.type() == CXmppMessage::Error)
        return;
    CXmppChatState chatState;
    if (chatState.parse(element))
        q->processChatState(chatState);
    else
        qDebug() << Z_FUNC << ": Can't parse chat state";
}

QString CXmppClientStreamPrivate::serviceJid()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Jabber"));
    const CXmppJid jid(settings.value(QStringLiteral("serviceJid")).toString().trimmed());
    return jid.node().isEmpty() ? QString() : jid.bare();
}

void CXmppClientStreamPrivate::requestAuthFields()
{
    Q_Q(CXmppClientStream);
    CXmppBasicAuthIq fields{CXmppJid(), QString()};
    fields.setUsername(q->configuration().user());
    mAuthFieldsId = fields.attribute(XmppStanza::Id);
    q->sendPacket(fields);
}

void CXmppClientStreamPrivate::sendCredentials()
{
    Q_Q(CXmppClientStream);
    const CXmppConfiguration configuration = q->configuration();
    CXmppBasicAuthIq credentials(configuration.jid(), configuration.password());
    credentials.setType(CXmppIq::Set);
    mCredentialsId = credentials.attribute(XmppStanza::Id);
    q->sendPacket(credentials);
}

void CXmppClientStreamPrivate::getRoster()
{
    Q_Q(CXmppClientStream);
    mRosterId = mRosterIq.attribute(XmppStanza::Id);
    mRosterIq.setFrom(q->configuration().jid());
    q->sendPacket(mRosterIq);
}

void CXmppClientStreamPrivate::sendInitialPresence()
{
    Q_Q(CXmppClientStream);
    CXmppPresence presence = q->chatStatus();
    presence.setPriority(q->configuration().priority());
    presence.setFrom(q->configuration().jid());
    q->sendPacket(presence);
}
