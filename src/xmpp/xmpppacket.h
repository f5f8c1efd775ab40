#ifndef XMPPPACKET_H
#define XMPPPACKET_H

#include <QByteArray>

class QIODevice;

// Root of the stanza family: something that writes itself as XML bytes
// (UTF-8, no declaration, namespaces as plain "xmlns" attributes).
class XmppPacket
{
public:
    virtual ~XmppPacket();

    // The bytes the stream sends.
    QByteArray toByteArray() const;
    // The bytes for trace lines: as sent, with secrets masked.
    virtual QByteArray toTraceBytes() const;

    // Appends the XML to data through a buffer on it.
    virtual void write(QByteArray *data) const;
    virtual void write(QIODevice *device) const = 0;
};

#endif // XMPPPACKET_H
