// The answer parser, every content type: the first byte chooses the type,
// the rest is the body. Parsing twice gives the same values.
#include "fuzzsupport.h"
#include "network/cnetworkresponse.h"

#include <QVariant>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const types[] = {"text/html", "text/xml", "application/json",
                                        "application/xml; charset=UTF-8", "text/plain"};
    if (size < 1)
        return 0;
    CNetworkResponse response;
    response.setFormat(QVariant(QString::fromLatin1(types[data[0] % 5])));
    response.setHttpStatusCode(200);
    response.setRawData(FuzzSupport::bytes(data + 1, size - 1));
    response.setRequestId(QStringLiteral("SessionId"));
    response.parseAccording2DetectedFormat();
    const QString first = response.value(QStringLiteral("status"));
    response.parseAccording2DetectedFormat();
    if (response.value(QStringLiteral("status")) != first)
        qFatal("a second parse changed the status");
    return 0;
}
