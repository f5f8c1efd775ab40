#include "cxmppmessage.h"

#include "xmpp/xmppmetatypes.h"
#include "xmpp/xmppnames.h"

#include <QDomElement>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMutex>
#include <QThread>
#include <QXmlStreamWriter>

#include <iterator>
#include <utility>

namespace {
const char *const typeWords[] = {"chat", "error", "groupchat", "headline", "normal"};
const char forwardNamespace[] = "urn:xmpp:forward:0";

bool isCarbonWrapper(const QDomElement &element)
{
    const QString tag = element.tagName();
    return (tag == QLatin1String("sent") || tag == QLatin1String("received"))
        && element.namespaceURI() == xmppName(XmppNsCarbons);
}

// The first child element named tag in namespace ns; null when none.
QDomElement childElementNS(const QDomElement &parent, const QString &tag, const QString &ns)
{
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag)) {
        if (e.namespaceURI() == ns)
            return e;
    }
    return QDomElement();
}
} // namespace

CXmppMessage::CXmppMessage(const CXmppJid &to, const CXmppJid &from, const QString &body, const QString &thread)
    : m_body(body)
    , m_thread(thread)
{
    Xmpp::registerType<CXmppMessage>("CXmppMessage");
    setAttribute(To, to.full());
    setAttribute(From, from.full());
    // Outgoing messages are built on the GUI thread: note the language there
    // for the writer on the client's thread.
    inputLanguage();
}

CXmppMessage::CXmppMessage(const CXmppMessage &other)
    : XmppDelayedStanza()
    , m_type(other.m_type)
    , m_body(other.m_body)
    , m_thread(other.m_thread)
    , m_carbon(other.m_carbon)
{
    setAttribute(To, other.attribute(To));
    setAttribute(From, other.attribute(From));
    m_delayed = other.m_delayed;
    m_stamp = other.m_stamp;
}

CXmppMessage &CXmppMessage::operator=(const CXmppMessage &other)
{
    m_type = other.m_type;
    m_subject = other.m_subject;
    m_body = other.m_body;
    m_thread = other.m_thread;
    m_carbon = other.m_carbon;
    return *this;
}

CXmppMessage::~CXmppMessage() = default;

CXmppJid CXmppMessage::to() const
{
    return CXmppJid(attribute(To));
}

void CXmppMessage::setTo(const CXmppJid &to)
{
    setAttribute(To, to.full());
}

bool CXmppMessage::isMessage(const QDomElement &element)
{
    return element.tagName() == QLatin1String("message");
}

QString CXmppMessage::inputLanguage()
{
    // The input method belongs to the GUI thread; other threads use what it
    // reported there last.
    static QMutex mutex;
    static QString last;
    QGuiApplication *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    QMutexLocker locker(&mutex);
    if (app && QThread::currentThread() == app->thread()) {
        const QLocale locale = QGuiApplication::inputMethod()->locale();
        last = locale.language() == QLocale::C ? QString() : locale.bcp47Name();
    }
    return last;
}

void CXmppMessage::write(QIODevice *device) const
{
    QXmlStreamWriter writer(device);
    writer.writeStartElement(QStringLiteral("message"));
    if (m_type != Unknown && uint(m_type) < std::size(typeWords))
        writer.writeAttribute(QStringLiteral("type"), QString::fromLatin1(typeWords[m_type]));
    const std::pair<Attribute, const char *> attributes[] = {{To, "to"}, {From, "from"}, {Id, "id"}};
    for (const auto &a : attributes) {
        if (!attribute(a.first).isEmpty())
            writer.writeAttribute(QLatin1String(a.second), attribute(a.first));
    }
    if (!m_subject.isEmpty())
        writer.writeTextElement(QStringLiteral("subject"), m_subject);
    if (!m_thread.isEmpty())
        writer.writeTextElement(QStringLiteral("thread"), m_thread);
    if (!m_body.isEmpty()) {
        writer.writeStartElement(QStringLiteral("body"));
        const QString lang = attribute(Lang).isEmpty() ? inputLanguage() : attribute(Lang);
        if (!lang.isEmpty())
            writer.writeAttribute(QStringLiteral("xml:lang"), lang);
        writer.writeCharacters(m_body);
        writer.writeEndElement();
    }
    writePayload(&writer);
    writer.writeEndElement();
}

void CXmppMessage::writePayload(QXmlStreamWriter *writer) const
{
    writeChatState(writer, QStringLiteral("active"));
}

void CXmppMessage::writeChatState(QXmlStreamWriter *writer, const QString &state) const
{
    writer->writeEmptyElement(state);
    writer->writeAttribute(QStringLiteral("xmlns"), xmppName(XmppNsChatStates));
}

bool CXmppMessage::parse(const QDomElement &element)
{
    return parse(element, CXmppJid());
}

bool CXmppMessage::parse(const QDomElement &element, const CXmppJid &own)
{
    if (!isMessage(element))
        return false;
    const bool hasFrom = element.hasAttribute(QStringLiteral("from"));
    QString from = element.attribute(QStringLiteral("from"));
    QString to = element.attribute(QStringLiteral("to"));
    QString type = element.attribute(QStringLiteral("type"));
    QDomElement content = element.firstChildElement();

    // Only the user's own account may hand us copies of the user's traffic:
    // a contact's "carbon" would put words in the user's mouth.
    const bool fromOwnAccount = !hasFrom
        || (!own.node().isEmpty() && from.compare(own.bare(), Qt::CaseInsensitive) == 0);
    m_forgedCarbon = isCarbonWrapper(content) && !fromOwnAccount;
    if (isCarbonWrapper(content) && fromOwnAccount) {
        const QDomElement forwarded = childElementNS(content, QStringLiteral("forwarded"),
                                                     QLatin1String(forwardNamespace));
        content = QDomElement();
        if (!forwarded.isNull()) {
            m_carbon = true;
            const QDomElement inner = forwarded.firstChildElement(QStringLiteral("message"));
            if (!inner.isNull()) {
                from = inner.attribute(QStringLiteral("from"));
                to = inner.attribute(QStringLiteral("to"));
                type = inner.attribute(QStringLiteral("type"));
                content = inner.firstChildElement();
            }
        }
    }

    setAttribute(From, CXmppJid(from).full());
    setAttribute(To, CXmppJid(to).full());
    m_type = CXmppMessage::Type(Xmpp::indexOf(typeWords, type, Unknown));

    for (; !content.isNull(); content = content.nextSiblingElement()) {
        const QString tag = content.tagName();
        if (tag == QLatin1String("thread"))
            m_thread = content.text();
        else if (tag == QLatin1String("body"))
            m_body = content.text();
        else if (tag == QLatin1String("delay"))
            XmppDelayedStanza::parse(content);
    }
    return true;
}

QDebug operator<<(QDebug debug, const CXmppMessage &message)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "CXmppMessage(" << message.toTraceBytes() << ',' << message.isCarbon() << ')';
    return debug;
}

QDebug operator<<(QDebug debug, CXmppMessage::Type type)
{
    static const char *const names[] = {"CXmppMessage::Chat",     "CXmppMessage::Error",
                                        "CXmppMessage::GroupChat", "CXmppMessage::Headline",
                                        "CXmppMessage::Normal",   "CXmppMessage::Unknown"};
    QDebugStateSaver saver(debug);
    debug.noquote() << Xmpp::nameOf(names, int(type));
    return debug;
}
