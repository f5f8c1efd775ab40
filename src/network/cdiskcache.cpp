#include "cdiskcache.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <unistd.h>

#include "core/cbiasedtime.h"
#include "core/czirko.h"
#include "core/trace.h"

const char *const CDiskCache::FileSuffix = ".zazevozar.cache";
const char *const CDiskCache::DamagedFolder = "damaged";

namespace {

QString s_directory;
qint64 s_capacity = 120;
qint64 s_size = 0;

// Prefix of the hidden names under which entries are written; listings skip
// hidden files, and one left by a crash is removed by the next listing.
const QString TemporaryPrefix = QStringLiteral(".zazevozar.cache.");
// Names tried after a taken one before giving up.
const int MaxNameAttempts = 10000;

enum FileState {
    Valid,
    Unreadable,  // could not be opened: left alone, it may be fine later
    Foreign,  // not a cache file at all
    Damaged   // a cache file that ends early or holds corrupt data
};

FileState readCacheFile(const QString &path, CNetworkRequest *request)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << Z_FUNC << ": at [1] unable to open" << path << file.errorString();
        return Unreadable;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    quint64 magic = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != CDiskCache::Magic) {
        qWarning() << Z_FUNC << ": at [2] not a cache file" << path;
        return Foreign;
    }
    qint32 size = 0;
    QString company;
    QString user;
    QDateTime written;
    CNetworkRequest read;
    in >> size >> company >> user >> written >> read;
    if (in.status() != QDataStream::Ok) {
        qWarning() << Z_FUNC << ": at [3] cache file ends early or is damaged" << path
                   << "status =" << in.status();
        return Damaged;
    }
    read.setCompany(company);
    *request = read;
    return Valid;
}

// Seconds of the request's "timestamp" as the file name has them; a missing or
// unrepresentable time gives the 32-bit invalid value.
quint64 nameSeconds(const CNetworkRequest &request)
{
    const QDateTime timestamp = request.parameter(QStringLiteral("timestamp")).toDateTime();
    if (!timestamp.isValid())
        return 4294967295u;
    const qint64 seconds = timestamp.toSecsSinceEpoch();
    if (seconds < 0 || seconds >= qint64(4294967295u))
        return 4294967295u;
    return quint64(seconds);
}

// Moves a file to the first free name of the form base, base+1 ... in folder,
// never replacing a file. Returns the new path, empty on failure.
QString moveToFreeName(const QString &from, const QString &folder, quint64 first, const QString &suffix)
{
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const QString target = folder + QDir::separator() + QString::number(first + quint64(attempt)) + suffix;
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(from, target))
            return target;
        if (!QFileInfo::exists(target)) {
            qWarning() << Z_FUNC << ": at [1] unable to rename" << from << "to" << target;
            return QString();
        }
    }
    qWarning() << Z_FUNC << ": at [2] no free name for" << from << "in" << folder;
    return QString();
}

void moveAside(const QFileInfo &fileInfo)
{
    const QString folder = fileInfo.absolutePath() + QDir::separator() + QLatin1String(CDiskCache::DamagedFolder);
    if (!QDir().mkpath(folder)) {
        qWarning() << Z_FUNC << ": at [1] unable to create" << folder << "- the file stays" << fileInfo.absoluteFilePath();
        return;
    }
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
        const QString target = folder + QDir::separator() + fileInfo.fileName()
            + (attempt ? QStringLiteral(".%1").arg(attempt) : QString());
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(fileInfo.absoluteFilePath(), target)) {
            qWarning() << Z_FUNC << ": at [2] damaged cache file set aside as" << target;
            return;
        }
        break;
    }
    qWarning() << Z_FUNC << ": at [3] unable to set aside" << fileInfo.absoluteFilePath();
}

// The company a request is filed under: the one it was given for the
// cache, else its "company" field (a null string when it has neither).
QString headerCompany(const CNetworkRequest &request)
{
    if (!request.company().isEmpty())
        return request.company();
    return request.parameter(QStringLiteral("company")).toString();
}

void removeStaleTemporaries(const QDir &dir)
{
    const QFileInfoList leftovers = dir.entryInfoList(QStringList(TemporaryPrefix + QLatin1Char('*')),
                                                      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &leftover : leftovers) {
        qWarning() << Z_FUNC << ": at [1] removing an unfinished cache write" << leftover.absoluteFilePath();
        QFile::remove(leftover.absoluteFilePath());
    }
}

} // namespace

CDiskCache::CDiskCache(QObject *parent)
    : QObject(parent)
{
}

CDiskCache::~CDiskCache() = default;

bool CDiskCache::insert(const CNetworkRequest &request)
{
    if (request.isEmpty()) {
        qDebug() << Z_FUNC << ": at [1] empty request, nothing to cache";
        return false;
    }
    if (isFull()) {
        qDebug() << Z_FUNC << ": at [2] cache is full" << "size =" << s_size << "capacity =" << s_capacity;
        emit cacheFull();
        return false;
    }
    if (s_directory.isEmpty()) {
        qWarning() << Z_FUNC << ": at [3] no cache directory set, the request is not stored";
        return false;
    }

    CNetworkRequest copy(request);
    copy.removeParameter(QStringLiteral("password"));

    QTemporaryFile file(s_directory + QDir::separator() + TemporaryPrefix + QStringLiteral("XXXXXX"));
    if (!file.open()) {
        qWarning() << Z_FUNC << ": at [4] unable to open a cache file in" << s_directory << file.errorString();
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    out << Magic << qint32(copy.size()) << headerCompany(copy)
        << copy.parameter(QStringLiteral("user")).toString() << CBiasedTime::currentDateTime().toLocalTime()
        << copy;
    // The entry must be whole on disk before it gets its listed name.
    if (out.status() != QDataStream::Ok || !file.flush() || ::fsync(file.handle()) != 0) {
        qWarning() << Z_FUNC << ": at [5] unable to write the cache file" << file.fileName() << file.errorString();
        return false;
    }
    file.close();

    const QString stored = moveToFreeName(file.fileName(), s_directory, nameSeconds(copy), QLatin1String(FileSuffix));
    if (stored.isEmpty())
        return false;
    file.setAutoRemove(false);
    s_size += copy.size();
    qDebug() << Z_FUNC << ": at [6] cached as" << stored << "request size =" << copy.size() << "cache size =" << s_size;
    return true;
}

void CDiskCache::setCacheDirectory(const QString &path)
{
    qDebug() << Z_FUNC << ": at [1]" << "path =" << path;
    s_directory = path;
    const QFileInfo info(path);
    if (!info.isDir()) {
        if (info.exists() || info.isSymLink())
            QFile::remove(path);
        QDir().mkdir(path);
    }
    if (!QFileInfo(path).isDir())
        qWarning() << Z_FUNC
                   << qUtf8Printable(": unable to create the directory " + path + " all the future snapshots will be lost");
}

QString CDiskCache::cacheDirectory()
{
    return s_directory;
}

void CDiskCache::setCapacity(qint64 capacity)
{
    qDebug() << Z_FUNC << ": at [1]" << "capacity =" << capacity;
    s_capacity = capacity;
}

qint64 CDiskCache::capacity()
{
    return s_capacity;
}

qint64 CDiskCache::size()
{
    return s_size;
}

bool CDiskCache::isFull()
{
    return s_size >= s_capacity;
}

bool CDiskCache::hasCache()
{
    return !cacheFiles().isEmpty();
}

QList<CCacheInfo> CDiskCache::cacheFiles(bool *ok)
{
    s_size = 0;
    QList<CCacheInfo> result;
    if (s_directory.isEmpty() || !QFileInfo(s_directory).isDir())
        return result;

    const QDir dir(s_directory);
    removeStaleTemporaries(dir);
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const qint64 ta = a.lastModified().toSecsSinceEpoch();
        const qint64 tb = b.lastModified().toSecsSinceEpoch();
        if (ta != tb)
            return ta > tb;
        return a.fileName() < b.fileName();
    });

    bool corrupted = false;
    for (const QFileInfo &info : qAsConst(files)) {
        CNetworkRequest request;
        switch (readCacheFile(info.absoluteFilePath(), &request)) {
        case Valid:
            result.append(CCacheInfo(request, info));
            s_size += request.size();
            break;
        case Unreadable:
            qWarning() << Z_FUNC << ": at [0] skipping a file that cannot be read" << info.absoluteFilePath();
            break;
        case Foreign:
            corrupted = true;
            qWarning() << Z_FUNC << ": at [1] deleting invalid file" << info.absoluteFilePath();
            if (!QFile::remove(info.absoluteFilePath()))
                qWarning() << Z_FUNC << ": at [2] unable to delete" << info.absoluteFilePath();
            break;
        case Damaged:
            corrupted = true;
            moveAside(info);
            break;
        }
    }
    qDebug() << Z_FUNC << ": at [3]" << "entries =" << result.size() << "size =" << s_size << "corrupted =" << corrupted;
    if (ok)
        *ok = !corrupted;
    return result;
}

CNetworkRequest CDiskCache::requestFromFile(const QFileInfo &fileInfo, bool *ok)
{
    CNetworkRequest request;
    const bool valid = readCacheFile(fileInfo.absoluteFilePath(), &request) == Valid;
    if (ok)
        *ok = valid;
    return valid ? request : CNetworkRequest();
}

QString CDiskCache::readCopmanyFromHeader(const QString &path, bool *ok)
{
    if (ok)
        *ok = false;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        qWarning() << Z_FUNC << ": at [1] unable to open" << path;
        return QString();
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Version(CZirko::dataStreamVersion()));
    quint64 magic = 0;
    in >> magic;
    if (magic != Magic) {
        qWarning() << Z_FUNC << ": at [2] not a cache file" << path;
        return QString();
    }
    qint32 size = 0;
    QString company;
    in >> size >> company;
    if (ok)
        *ok = in.status() == QDataStream::Ok;
    return company;
}

void CDiskCache::remove(const QFileInfo &fileInfo)
{
    bool valid = false;
    const CNetworkRequest request = requestFromFile(fileInfo, &valid);
    if (valid)
        s_size = qMax<qint64>(0, s_size - request.size());
    if (!QFile::remove(fileInfo.absoluteFilePath()))
        qWarning() << Z_FUNC << ": at [1] unable to delete" << fileInfo.absoluteFilePath();
}

void CDiskCache::setAside(const QFileInfo &fileInfo)
{
    bool valid = false;
    const CNetworkRequest request = requestFromFile(fileInfo, &valid);
    if (valid)
        s_size = qMax<qint64>(0, s_size - request.size());
    moveAside(fileInfo);
}
