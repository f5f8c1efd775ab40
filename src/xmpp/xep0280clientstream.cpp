#include "xep0280clientstream.h"
#include "xep0280clientstream_p.h"

#include "core/trace.h"
#include "xmpp/xep0280disableiq.h"
#include "xmpp/xep0280discoinfoiq.h"
#include "xmpp/xep0280enableiq.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>

XEP0280ClientStreamPrivate::XEP0280ClientStreamPrivate(XEP0280ClientStream *q)
    : q_ptr(q)
{
}

XEP0280ClientStream::XEP0280ClientStream(QObject *parent)
    : CXmppClientStream(parent)
    , d_ptr(new XEP0280ClientStreamPrivate(this))
{
    connect(this, SIGNAL(disconnected()), this, SLOT(_q_reset()));
}

XEP0280ClientStream::~XEP0280ClientStream()
{
    // The base still reports its close while it is destroyed, after this
    // part has gone.
    disconnect(this, SIGNAL(disconnected()), this, SLOT(_q_reset()));
}

void XEP0280ClientStream::processAuthenticated()
{
    Q_D(XEP0280ClientStream);
    if (d->discoInfoId.isEmpty())
        d->requestFeatures();
}

void XEP0280ClientStream::processStanza(const QDomElement &element)
{
    Q_D(XEP0280ClientStream);
    if (CXmppIq::isIq(element) && isFromServerOrSelf(element)) {
        const QString id = element.attribute(QStringLiteral("id"));
        if (!id.isEmpty() && id == d->discoInfoId) {
            const XEP0280Features features = XEP0280ClientStreamPrivate::parseFeatures(element);
            qDebug() << Z_FUNC << ": supported features: " << features;
            if (CXmppIq::iqType(element) == CXmppIq::Error)
                qDebug() << Z_FUNC << ": at [2] the server did not tell its features";
            if (features.testFlag(CarbonMessages))
                d->enableCarbons();
            else
                getRoster();
            // An error answer here is no log-in failure: it must not stop
            // the client, so it is not passed on as one.
            return;
        }
        if (!id.isEmpty() && id == d->enableId) {
            if (CXmppIq::iqType(element) == CXmppIq::Error)
                qDebug() << Z_FUNC << ": can't turn on carbon messages";
            getRoster();
            return;
        }
    }
    CXmppClientStream::processStanza(element);
}

void XEP0280ClientStreamPrivate::requestFeatures()
{
    Q_Q(XEP0280ClientStream);
    const CXmppConfiguration configuration = q->configuration();
    XEP0280DiscoInfoIq request(configuration.jid(), configuration.domain());
    discoInfoId = request.attribute(XmppStanza::Id);
    q->sendPacket(request);
}

void XEP0280ClientStreamPrivate::enableCarbons()
{
    Q_Q(XEP0280ClientStream);
    XEP0280EnableIq request(q->configuration().jid());
    enableId = request.attribute(XmppStanza::Id);
    request.setType(CXmppIq::Set);
    request.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
    q->sendPacket(request);
}

void XEP0280ClientStreamPrivate::disableCarbons()
{
    Q_Q(XEP0280ClientStream);
    XEP0280DisableIq request(q->configuration().jid());
    request.setType(CXmppIq::Set);
    request.addAttribute(QStringLiteral("xmlns"), QStringLiteral("jabber:client"));
    q->sendPacket(request);
}

XEP0280ClientStream::XEP0280Features XEP0280ClientStreamPrivate::parseFeatures(const QDomElement &iq)
{
    XEP0280ClientStream::XEP0280Features features = XEP0280ClientStream::NoFeature;
    const QDomElement query = iq.firstChildElement(QStringLiteral("query"));
    for (QDomElement feature = query.firstChildElement(QStringLiteral("feature")); !feature.isNull();
         feature = feature.nextSiblingElement(QStringLiteral("feature"))) {
        if (feature.attribute(QStringLiteral("var")) == xmppName(XmppNsCarbons)) {
            features |= XEP0280ClientStream::CarbonMessages;
            break;
        }
    }
    return features;
}

void XEP0280ClientStreamPrivate::_q_reset()
{
    discoInfoId.clear();
    enableId.clear();
}

QDebug operator<<(QDebug debug, XEP0280ClientStream::XEP0280Features features)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << (features.testFlag(XEP0280ClientStream::CarbonMessages)
                            ? "XEP0280ClientStream::XEP0280Features::CarbonMessages"
                            : "XEP0280ClientStream::XEP0280Features::NoFeature");
    return debug;
}

#include "moc_xep0280clientstream.cpp"
