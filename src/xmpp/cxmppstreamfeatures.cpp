#include "cxmppstreamfeatures.h"

#include "xmpp/xmppnames.h"

#include <QDomElement>

CXmppStreamFeatures::CXmppStreamFeatures(const QDomElement &element)
    : m_starttls(featureKind(element, xmppName(XmppStartTls), xmppName(XmppNsTls)))
{
}

bool CXmppStreamFeatures::isFeatures(const QDomElement &element)
{
    return element.tagName() == xmppName(XmppFeatures);
}

CXmppStreamFeatures::Kind CXmppStreamFeatures::featureKind(const QDomElement &element, const QString &name,
                                                           const QString &ns)
{
    const QDomElement child = element.firstChildElement(name);
    if (child.isNull() || (!ns.isEmpty() && child.namespaceURI() != ns))
        return Disabled;
    return child.firstChildElement(QStringLiteral("required")).isNull() ? Enabled : Required;
}

QDebug operator<<(QDebug debug, CXmppStreamFeatures::Kind kind)
{
    static const char *const names[] = {"CXmppStreamFeatures::Disabled", "CXmppStreamFeatures::Enabled",
                                        "CXmppStreamFeatures::Required"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(kind));
    return debug;
}
