// A file of the offline request cache, read as the cache reads it (header,
// then the request's stream form), and the request's stream form alone.
#include "fuzzsupport.h"
#include "core/czirko.h"
#include "network/cdiskcache.h"
#include "network/cnetworkrequest.h"

#include <QDataStream>
#include <QFileInfo>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::writeFile(QStringLiteral("cache/1.zazevozar.cache"), bytes);
    bool ok = false;
    CDiskCache::requestFromFile(QFileInfo(path), &ok);
    CDiskCache::readCopmanyFromHeader(path, &ok);

    QDataStream in(bytes);
    in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    CNetworkRequest request;
    in >> request;
    return 0;
}
