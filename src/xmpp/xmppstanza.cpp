#include "xmppstanza.h"

#include "xmpp/xmppnames.h"

#include <QRandomGenerator>

#include <atomic>

namespace {
// Grows for the life of the process, also across reconnections.
std::atomic<quint64> xmppIdCounter{0};
} // namespace

XmppStanza::XmppStanza()
{
    for (Attribute key : {To, From, Id, Type, Lang})
        m_attributes.insert(key, QString());
    generateId();
}

XmppStanza::XmppStanza(const XmppStanza &other) = default;

XmppStanza &XmppStanza::operator=(const XmppStanza &other) = default;

XmppStanza::~XmppStanza() = default;

bool XmppStanza::setAttribute(Attribute key, const QString &value)
{
    auto it = m_attributes.find(key);
    if (it == m_attributes.end())
        return false;
    it.value() = value;
    return true;
}

QString XmppStanza::attribute(Attribute key) const
{
    return m_attributes.value(key);
}

CXmppJid XmppStanza::from() const
{
    return CXmppJid(attribute(From));
}

void XmppStanza::setFrom(const CXmppJid &from)
{
    m_attributes.insert(From, from.full());
}

void XmppStanza::generateId()
{
    const quint32 random = QRandomGenerator::system()->generate() & 0x7fffffffu;
    const quint64 n = ++xmppIdCounter;
    setAttribute(Id, QLatin1String("zirko") + QString::number(n)
                         + QString::fromLatin1(QByteArray::number(random).toBase64()));
}

bool XmppStanza::parse(const QDomElement &element)
{
    Q_UNUSED(element);
    return false;
}

QDebug operator<<(QDebug debug, XmppStanza::Attribute attribute)
{
    static const char *const names[] = {"XmppStanza::To", "XmppStanza::From", "XmppStanza::Id",
                                        "XmppStanza::Type", "XmppStanza::Lang"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(attribute));
    return debug;
}
