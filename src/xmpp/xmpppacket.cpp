#include "xmpppacket.h"

#include <QBuffer>

XmppPacket::~XmppPacket() = default;

QByteArray XmppPacket::toByteArray() const
{
    QByteArray data;
    write(&data);
    return data;
}

QByteArray XmppPacket::toTraceBytes() const
{
    return toByteArray();
}

void XmppPacket::write(QByteArray *data) const
{
    QBuffer buffer(data);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    write(&buffer);
    buffer.close();
}
