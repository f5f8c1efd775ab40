#ifndef STANZAXML_H
#define STANZAXML_H

#include <QDomDocument>
#include <QString>
#include <QTest>

// A received stanza as the stream sees it: parsed with namespace processing.
inline QDomDocument stanzaDocument(const QString &xml)
{
    QDomDocument document;
    QString error;
    if (!document.setContent(xml, true, &error))
        qWarning() << "fixture does not parse:" << error << xml;
    return document;
}

#endif // STANZAXML_H
