// An NTP reply read against the request it should answer. The first 8
// bytes are taken as the transmit stamp we sent, the rest as the datagram.
#include "fuzzsupport.h"
#include "tracker/cntpthread.h"

#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    const quint64 sent = qFromBigEndian<quint64>(data);
    const QByteArray reply = FuzzSupport::bytes(data + 8, size - 8);
    qint64 seconds = 0;
    QString why;
    (void)CNtpThread::readReply(reply, sent, &seconds, &why);
    return 0;
}
