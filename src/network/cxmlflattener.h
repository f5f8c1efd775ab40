#ifndef CXMLFLATTENER_H
#define CXMLFLATTENER_H

#include <QDomDocument>
#include <QMap>
#include <QString>

// Flattens an XML answer into a map from bare tag name to the element's whole
// text, walking below the document element in document order (a later tag of
// the same name wins). Documents nested deeper than a sane bound, or that the
// strict stream reader does not accept, are refused unread: the DOM recurses
// per level and is more lenient than the pre-scan that bounds it.
class CXmlFlattener
{
public:
    static const int MaxDepth = 256;

    explicit CXmlFlattener(const QString &text);

    QMap<QString, QString> values() const { return m_values; }
    // The document re-serialised with an indentation of 1.
    QString toString() const { return m_document.toString(1); }
    // False when the text was empty, not well-formed or too deep.
    bool isLoaded() const { return m_loaded; }

    // True when the text is well-formed XML nested at most MaxDepth deep. A
    // streaming scan that keeps no stack of its own, so any input is safe here.
    static bool depthWithinBound(const QString &text);

    // The same flattening below any element.
    static QMap<QString, QString> flatten(const QDomElement &root);

private:
    QDomDocument m_document;
    QMap<QString, QString> m_values;
    bool m_loaded = false;
};

#endif // CXMLFLATTENER_H
