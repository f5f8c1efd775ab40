#include "ccachemodel.h"

#include "core/cuserdata.h"
#include "core/trace.h"
#include "network/cdiskcache.h"

#include <QDir>
#include <QFile>

CCacheModel::CCacheModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CCacheModel::rowCount(const QModelIndex &) const
{
    return 0;
}

QVariant CCacheModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

void CCacheModel::readCache()
{
    readCache(QString());
}

void CCacheModel::readCache(const QString &path)
{
    if (CUserData::userId().isEmpty()) {
        beginResetModel();
        endResetModel();
        return;
    }
    const QString folder = path.isEmpty() ? CDiskCache::cacheDirectory() : path;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        qDebug() << Z_FUNC << ": no cache folder" << folder;
        beginResetModel();
        endResetModel();
        return;
    }
    beginResetModel();
    mFiles.clear();
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Time)) {
        bool ok = false;
        CDiskCache::readCopmanyFromHeader(file.absoluteFilePath(), &ok);
        if (ok)
            mFiles << file.absoluteFilePath();
        else
            qDebug() << Z_FUNC << ": unreadable cache file" << file.absoluteFilePath();
    }
    endResetModel();
    emit cacheSizeChanged(cacheSize());
}

void CCacheModel::removeSelectedCache()
{
    for (const QString &path : qAsConst(mFiles)) {
        if (!QFile::remove(QDir(CDiskCache::cacheDirectory()).filePath(QFileInfo(path).fileName())))
            qWarning() << "CCacheModel: can't remove " << path;
    }
}
