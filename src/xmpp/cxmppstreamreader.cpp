#include "cxmppstreamreader.h"

#include <QTextCodec>
#include <QTextDecoder>

namespace {
const char streamsNamespace[] = "http://etherx.jabber.org/streams";
} // namespace

CXmppStreamReader::CXmppStreamReader()
{
    reset();
}

CXmppStreamReader::~CXmppStreamReader() = default;

void CXmppStreamReader::reset()
{
    m_reader.clear();
    // Streams are UTF-8 (RFC 6120); a sequence split over reads is joined
    // by the decoder.
    m_decoder.reset(QTextCodec::codecForMib(106)->makeDecoder());
    m_status = Reading;
    m_error.clear();
    m_fed = 0;
    m_boundary = 0;
    m_lastNonSpace = -1;
    m_depth = 0;
    m_document = QDomDocument();
    m_current = QDomElement();
    m_header = QDomElement();
}

QDomElement CXmppStreamReader::takeHeader()
{
    QDomElement header = m_header;
    m_header = QDomElement();
    return header;
}

CXmppStreamReader::Status CXmppStreamReader::fail(const QString &error)
{
    m_status = Failed;
    m_error = error;
    m_document = QDomDocument();
    m_current = QDomElement();
    return m_status;
}

CXmppStreamReader::Status CXmppStreamReader::feed(const QByteArray &data, QList<QDomElement> *elements)
{
    if (m_status != Reading)
        return m_status;
    const QString text = m_decoder->toUnicode(data);
    for (int i = text.size() - 1; i >= 0; --i) {
        if (!text.at(i).isSpace()) {
            m_lastNonSpace = m_fed + i;
            break;
        }
    }
    m_fed += text.size();
    m_reader.addData(text);

    while (m_status == Reading) {
        switch (m_reader.readNext()) {
        case QXmlStreamReader::Invalid:
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                // Waits for more, unless what waits is already too big.
                // White space alone (keep-alives between stanzas) is
                // dropped by the reader as it goes.
                if (m_lastNonSpace >= m_boundary && m_fed - m_boundary > maxPending())
                    return fail(QStringLiteral("a stanza larger than %1 bytes").arg(maxPending()));
                return m_status;
            }
            return fail(QStringLiteral("malformed XML at line %1, column %2: %3")
                            .arg(m_reader.lineNumber())
                            .arg(m_reader.columnNumber())
                            .arg(m_reader.errorString()));
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("a DTD in the stream"));
        case QXmlStreamReader::StartElement:
            if (++m_depth > maxDepth())
                return fail(QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth()));
            startElement();
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth == 1) {
                m_status = Ended;
                break;
            }
            if (m_depth == 2) {
                if (m_reader.characterOffset() - m_boundary > maxPending())
                    return fail(QStringLiteral("a stanza larger than %1 bytes").arg(maxPending()));
                elements->append(m_current);
                m_document = QDomDocument();
                m_current = QDomElement();
                m_boundary = m_reader.characterOffset();
            } else {
                m_current = m_current.parentNode().toElement();
            }
            --m_depth;
            break;
        case QXmlStreamReader::Characters:
            if (m_depth >= 2)
                addText();
            else
                m_boundary = m_reader.characterOffset();  // white space between stanzas
            break;
        case QXmlStreamReader::EndDocument:
            m_status = Ended;
            break;
        default:
            // The declaration, comments and processing instructions carry
            // nothing for us.
            break;
        }
    }
    return m_status;
}

void CXmppStreamReader::startElement()
{
    if (m_depth == 1) {
        if (m_reader.name() != QLatin1String("stream") || m_reader.namespaceUri() != QLatin1String(streamsNamespace)) {
            fail(QStringLiteral("the stream begins with <%1>").arg(m_reader.qualifiedName()));
            return;
        }
        QDomDocument document;
        m_header = document.createElementNS(QLatin1String(streamsNamespace), m_reader.qualifiedName().toString());
        for (const QXmlStreamAttribute &attribute : m_reader.attributes())
            m_header.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        document.appendChild(m_header);
        m_boundary = m_reader.characterOffset();
        return;
    }
    if (m_depth == 2)
        m_document = QDomDocument();
    QDomElement element = m_document.createElementNS(m_reader.namespaceUri().toString(),
                                                     m_reader.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : m_reader.attributes()) {
        if (attribute.namespaceUri().isEmpty())
            element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        else
            element.setAttributeNS(attribute.namespaceUri().toString(), attribute.qualifiedName().toString(),
                                   attribute.value().toString());
    }
    if (m_depth == 2)
        m_document.appendChild(element);
    else
        m_current.appendChild(element);
    m_current = element;
}

void CXmppStreamReader::addText()
{
    // Text may come in pieces: joined into one node, as a parser of the
    // whole element would give it.
    const QString text = m_reader.text().toString();
    QDomNode last = m_current.lastChild();
    if (last.isText() && !last.isCDATASection())
        last.toText().appendData(text);
    else
        m_current.appendChild(m_document.createTextNode(text));
}
