// The stored session-id record: its own stream form, and the same inside a
// stored variant as the settings keep it.
#include "fuzzsupport.h"
#include "core/czirko.h"
#include "network/sessionid.h"

#include <QDataStream>
#include <QVariant>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_4_0);
        SessionId sessionId;
        in >> sessionId;
        (void)sessionId.isValid();
    }
    {
        const QByteArray record = QByteArray("\0\0\0\x7f\0\0\0\x0aSessionId\0", 18) + bytes;
        QDataStream in(record);
        in.setVersion(QDataStream::Qt_4_0);
        QVariant value;
        in >> value;
        (void)value.value<SessionId>().validTill();
    }
    return 0;
}
