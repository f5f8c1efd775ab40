#ifndef CXMPPSTREAMREADER_H
#define CXMPPSTREAMREADER_H

#include <QDomElement>
#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QXmlStreamReader>

class QTextDecoder;

// Reads the server's half of an XMPP stream as its bytes arrive: the stream
// header, then each complete top-level element as a DOM of its own, in
// document order. Every byte is looked at once, however the stream is split
// into reads, and nothing already dispatched is kept.
//
// Bounded: an element that grows past maxPending() characters (also while
// still incomplete) or nests deeper than maxDepth() levels, malformed XML, a
// DTD, or a root that is not a stream ends the reading with errorString().
class CXmppStreamReader
{
public:
    enum Status { Reading, Ended, Failed };

    CXmppStreamReader();
    ~CXmppStreamReader();

    // A new stream: everything read so far is forgotten.
    void reset();

    // Reads data. The header, once it arrived in this call, is given by
    // takeHeader(); complete elements are appended to elements.
    Status feed(const QByteArray &data, QList<QDomElement> *elements);

    Status status() const { return m_status; }
    QString errorString() const { return m_error; }
    // The stream element (name and attributes) when it arrived since the
    // last call; null otherwise.
    QDomElement takeHeader();

    static int maxPending() { return 1024 * 1024; }
    static int maxDepth() { return 64; }

private:
    Status fail(const QString &error);
    void startElement();
    void addText();

    QXmlStreamReader m_reader;
    QScopedPointer<QTextDecoder> m_decoder;
    Status m_status = Reading;
    QString m_error;
    qint64 m_fed = 0;        // characters given to the reader
    qint64 m_boundary = 0;   // where the element being read began
    qint64 m_lastNonSpace = -1;
    int m_depth = 0;
    QDomDocument m_document; // of the element being read
    QDomElement m_current;   // its innermost open element
    QDomElement m_header;
};

#endif // CXMPPSTREAMREADER_H
