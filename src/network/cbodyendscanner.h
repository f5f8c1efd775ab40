#ifndef CBODYENDSCANNER_H
#define CBODYENDSCANNER_H

#include <QByteArray>
#include <QScopedPointer>

class QXmlStreamReader;

// Tells when an answer body without a declared length has ended: a JSON
// value closed at its own level, or an XML document whose root element has
// closed. It looks at each byte once, however the body arrives, so an answer
// that comes in many pieces costs no more than one that comes whole. Nesting
// beyond the readers' bounds is refused as soon as it is seen.
class CBodyEndScanner
{
public:
    enum Kind { Json, Xml };
    enum State {
        Incomplete,  // more bytes are needed
        Complete,    // the body holds one whole value or document
        Scalar,      // a bare JSON literal or number: only the reader can tell
        Refused      // too deep, or not well-formed however it goes on
    };

    explicit CBodyEndScanner(Kind kind);
    ~CBodyEndScanner();

    // body is the whole body so far; the bytes already looked at are kept
    // by the caller unchanged.
    State scan(const QByteArray &body);

private:
    State scanJson(const QByteArray &body);
    State scanXml(const QByteArray &body);

    Kind m_kind;
    State m_state = Incomplete;
    int m_pos = 0;
    int m_depth = 0;
    bool m_started = false;
    bool m_inString = false;
    bool m_escaped = false;
    QScopedPointer<QXmlStreamReader> m_reader;
};

#endif // CBODYENDSCANNER_H
