#ifndef CDISKCACHE_H
#define CDISKCACHE_H

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

#include "network/ccacheinfo.h"
#include "network/cnetworkrequest.h"

// The offline request cache: one file per undelivered request in the signed-in
// user's folder, named by the seconds of the request's "timestamp" and
// ".zazevozar.cache". A file holds, as a data stream of version 11, the magic
// 0x987654321, the request's size, its company (CNetworkRequest::company, or
// else its "company" field) and its "user", the time of writing and the
// request itself, always without its "password". A request read back carries
// the header's company again.
//
// The folder, the capacity (in request-size units, 120 at start) and the
// running size are process-wide and used from the GUI thread only; objects of
// this class only carry the cacheFull() signal.
//
// A file is written under a hidden temporary name and renamed when complete,
// to the next free number when its name is taken, so an entry is never
// replaced and never half there. A listing deletes files that are not cache
// files and moves cache files that end early or are damaged into the
// "damaged" folder beside them; both are reported through its ok result.
class CDiskCache : public QObject
{
    Q_OBJECT

public:
    static const quint64 Magic = Q_UINT64_C(0x987654321);
    static const char *const FileSuffix;      // ".zazevozar.cache"
    static const char *const DamagedFolder;   // "damaged"

    explicit CDiskCache(QObject *parent = nullptr);
    ~CDiskCache() override;

    // True once the request is stored under its listed name; false when
    // nothing was written (empty request, full cache, no folder, a failed
    // write or rename), each with a log line.
    virtual bool insert(const CNetworkRequest &request);

    static void setCacheDirectory(const QString &path);
    static QString cacheDirectory();
    static void setCapacity(qint64 capacity);
    static qint64 capacity();
    static qint64 size();
    static bool isFull();
    static bool hasCache();

    // The valid entries in listing order (newest file first); recounts the size.
    static QList<CCacheInfo> cacheFiles(bool *ok = nullptr);
    static CNetworkRequest requestFromFile(const QFileInfo &fileInfo, bool *ok = nullptr);
    static QString readCopmanyFromHeader(const QString &path, bool *ok = nullptr);
    static void remove(const QFileInfo &fileInfo);
    // Moves an entry that must not be sent into the "damaged" folder (kept,
    // never listed again) and lowers the size by its request's size.
    static void setAside(const QFileInfo &fileInfo);

signals:
    void cacheFull();
};

#endif // CDISKCACHE_H
