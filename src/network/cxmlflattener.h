#ifndef CXMLFLATTENER_H
#define CXMLFLATTENER_H

#include <QDomDocument>
#include <QMap>
#include <QString>

// Flattens an XML answer into a map from bare tag name to the element's whole
// text, walking below the document element in document order (a later tag of
// the same name wins). Documents nested deeper than a sane bound are refused
// unread, since the DOM recurses per level.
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

private:
    static bool depthWithinBound(const QString &text);
    void walk();

    QDomDocument m_document;
    QMap<QString, QString> m_values;
    bool m_loaded = false;
};

#endif // CXMLFLATTENER_H
