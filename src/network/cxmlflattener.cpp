#include "cxmlflattener.h"

#include <QXmlStreamReader>

#include "core/trace.h"

CXmlFlattener::CXmlFlattener(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!depthWithinBound(text)) {
        qWarning() << Z_FUNC << ": at [1] XML nested deeper than" << MaxDepth << ", ignored";
        return;
    }
    QString error;
    int line = 0;
    int column = 0;
    m_loaded = m_document.setContent(text, false, &error, &line, &column);
    if (!m_loaded) {
        qDebug() << Z_FUNC << ": at [2] not well-formed:" << error << "line" << line << "column" << column;
        return;
    }
    walk();
}

// A streaming pre-scan: it keeps no stack of its own, so any depth is safe here.
bool CXmlFlattener::depthWithinBound(const QString &text)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > MaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

void CXmlFlattener::walk()
{
    const QDomElement root = m_document.documentElement();
    QDomNode node = root.firstChild();
    while (!node.isNull()) {
        const QDomElement element = node.toElement();
        const QString text = element.text();
        if (!text.isEmpty())
            m_values.insert(element.tagName(), text);

        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Next sibling, else the next sibling of the nearest ancestor that has one.
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node == root)
                node.clear();
        }
        if (!node.isNull())
            node = node.nextSibling();
    }
}
