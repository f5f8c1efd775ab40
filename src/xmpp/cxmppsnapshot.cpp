#include "cxmppsnapshot.h"

#include "xmpp/xmppmetatypes.h"

CXmppSnapshot::CXmppSnapshot(const QDomElement &element)
{
    Xmpp::registerType<CXmppSnapshot>("CXmppSnapshot");
    if (element.isNull() || element.tagName() != QLatin1String("snapshot"))
        return;
    const QDomElement user = element.firstChildElement(QStringLiteral("user"));
    for (QDomElement e = user.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        m_userData.insert(e.tagName(), e.text());
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString text = e.text();
        if (!text.isEmpty())
            m_data.insert(e.tagName(), text);
    }
}
