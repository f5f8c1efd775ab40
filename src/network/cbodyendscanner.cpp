#include "cbodyendscanner.h"

#include "network/cxmlflattener.h"
#include "network/jsonparser.h"

#include <QXmlStreamReader>

CBodyEndScanner::CBodyEndScanner(Kind kind)
    : m_kind(kind)
{
    if (kind == Xml)
        m_reader.reset(new QXmlStreamReader);
}

CBodyEndScanner::~CBodyEndScanner() = default;

CBodyEndScanner::State CBodyEndScanner::scan(const QByteArray &body)
{
    if (m_state == Complete || m_state == Refused)
        return m_state;
    m_state = m_kind == Json ? scanJson(body) : scanXml(body);
    return m_state;
}

CBodyEndScanner::State CBodyEndScanner::scanJson(const QByteArray &body)
{
    const int n = body.size();
    const char *text = body.constData();
    if (!m_started) {
        while (m_pos < n && (text[m_pos] == ' ' || text[m_pos] == '\t' || text[m_pos] == '\r' || text[m_pos] == '\n'))
            ++m_pos;
        if (m_pos == n)
            return Incomplete;
        m_started = true;
        const char first = text[m_pos];
        if (first != '{' && first != '[' && first != '"')
            return Scalar;
    } else if (m_state == Scalar) {
        return Scalar;
    }
    for (; m_pos < n; ++m_pos) {
        const char c = text[m_pos];
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"') {
                m_inString = false;
                if (m_depth == 0) {
                    ++m_pos;
                    return Complete;
                }
            }
        } else if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            if (++m_depth > Json::Parser::MaxDepth)
                return Refused;
        } else if (c == '}' || c == ']') {
            if (--m_depth <= 0) {
                ++m_pos;
                return Complete;
            }
        }
    }
    return Incomplete;
}

CBodyEndScanner::State CBodyEndScanner::scanXml(const QByteArray &body)
{
    if (m_pos < body.size()) {
        m_reader->addData(body.mid(m_pos));
        m_pos = body.size();
    }
    while (!m_reader->atEnd()) {
        switch (m_reader->readNext()) {
        case QXmlStreamReader::StartElement:
            m_started = true;
            // Past the bound: the one bounded check gives the verdict.
            if (++m_depth > CXmlFlattener::MaxDepth && !CXmlFlattener::depthWithinBound(QString::fromUtf8(body)))
                return Refused;
            break;
        case QXmlStreamReader::EndElement:
            if (--m_depth == 0 && m_started)
                return CXmlFlattener::depthWithinBound(QString::fromUtf8(body)) ? Complete : Refused;
            break;
        case QXmlStreamReader::Invalid:
            return m_reader->error() == QXmlStreamReader::PrematureEndOfDocumentError ? Incomplete : Refused;
        default:
            break;
        }
    }
    return Incomplete;
}
