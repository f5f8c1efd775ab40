#include "cxmlflattener.h"

#include <QHash>
#include <QVector>
#include <QXmlStreamReader>

#include "core/trace.h"

CXmlFlattener::CXmlFlattener(const QString &text)
{
    if (text.isEmpty())
        return;
    if (!depthWithinBound(text)) {
        qWarning() << Z_FUNC << ": at [1] XML not well-formed or nested deeper than" << MaxDepth << ", ignored";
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
    m_values = flatten(m_document.documentElement());
}

bool CXmlFlattener::depthWithinBound(const QString &text)
{
    QXmlStreamReader reader(text);
    // Same reading as the DOM's: prefixes are plain parts of a name.
    reader.setNamespaceProcessing(false);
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
    // A scan that stopped at an error has not seen the rest of the text, so
    // it proves nothing about its depth.
    return !reader.hasError();
}

// An element's text is the run of all text below it, so every text node is
// appended once to one string in document order and each element keeps only
// where its run starts and ends; a tag's value is cut out once, for the last
// element of that tag.
QMap<QString, QString> CXmlFlattener::flatten(const QDomElement &root)
{
    struct Entry {
        QString tag;
        int start;
        int end;
    };
    QVector<Entry> entries;
    QVector<int> open; // entries of the elements around the current node
    QString all;

    QMap<QString, QString> values;
    QDomNode node = root.firstChild();
    while (!node.isNull()) {
        if (node.isElement()) {
            open.append(entries.size());
            entries.append({node.toElement().tagName(), all.size(), -1});
        } else if (node.isText()) { // CDATA sections included
            all += node.nodeValue();
        }

        if (node.isElement() && node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // Leave the node, then every ancestor it was the last child of.
        forever {
            if (node.isElement())
                entries[open.takeLast()].end = all.size();
            const QDomNode next = node.nextSibling();
            if (!next.isNull()) {
                node = next;
                break;
            }
            node = node.parentNode();
            if (node.isNull() || node == root) {
                node.clear();
                break;
            }
        }
    }

    QHash<QString, int> last;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).end > entries.at(i).start)
            last.insert(entries.at(i).tag, i);
    }
    for (auto it = last.constBegin(); it != last.constEnd(); ++it) {
        const Entry &e = entries.at(it.value());
        values.insert(it.key(), all.mid(e.start, e.end - e.start));
    }
    return values;
}
