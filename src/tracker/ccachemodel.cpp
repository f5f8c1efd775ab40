#include "ccachemodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "account/cuserdata.h"
#include "core/trace.h"
#include "network/cdiskcache.h"

CCacheModel::CCacheModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            static_cast<void (CCacheModel::*)(const QString &)>(&CCacheModel::readCache));
}

CCacheModel::~CCacheModel() = default;

int CCacheModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int CCacheModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant CCacheModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (index.row() < 0 || index.row() >= m_items.size()) {
        qDebug() << "CCacheModel: index out of range";
        return QVariant();
    }
    const CCacheModelItem &item = m_items.at(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == 0)
            return item.company;
        if (index.column() == 1)
            return item.count;
        return QVariant();
    }
    if (role == Qt::CheckStateRole && index.column() == 0)
        return item.checkState;
    return QVariant();
}

bool CCacheModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && index.column() == 0 && index.row() >= 0 && index.row() < m_items.size()
        && role == Qt::CheckStateRole) {
        m_items[index.row()].checkState = value.toInt();
        emit dataChanged(index, index);
        return true;
    }
    return QAbstractListModel::setData(index, value, role);
}

QVariant CCacheModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section == 0)
            return tr("Company");
        if (section == 1)
            return tr("Snapshots count");
    }
    return QVariant();
}

Qt::ItemFlags CCacheModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (index.isValid() && index.column() == 0)
        result |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return result;
}

int CCacheModel::cacheSize() const
{
    int total = 0;
    for (const CCacheModelItem &item : m_items)
        total += item.count;
    return total;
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
    if (folder.isEmpty() || !QFileInfo::exists(folder)) {
        qDebug() << Z_FUNC << ": at [1] nothing at" << folder;
        beginResetModel();
        endResetModel();
        return;
    }
    if (!m_watcher->directories().contains(folder)) {
        const QStringList watched = m_watcher->directories() + m_watcher->files();
        if (!watched.isEmpty())
            m_watcher->removePaths(watched);
        m_watcher->addPath(folder);
    }

    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
    QMap<QString, CCacheModelItem> byCompany;
    for (const QFileInfo &file : files) {
        bool ok = false;
        const QString company = CDiskCache::readCopmanyFromHeader(file.absoluteFilePath(), &ok);
        if (!ok) {
            qDebug() << Z_FUNC << ": at [2] unreadable cache file" << file.absoluteFilePath();
            continue;
        }
        CCacheModelItem &item = byCompany[company];
        item.company = company;
        ++item.count;
        item.files << file.absoluteFilePath();
    }
    beginResetModel();
    // QMap keeps its keys in ascending, case-sensitive order.
    m_items = byCompany.values();
    endResetModel();
    emit cacheSizeChanged(cacheSize());
}

void CCacheModel::removeSelectedCache()
{
    const QDir folder(CDiskCache::cacheDirectory());
    for (const CCacheModelItem &item : qAsConst(m_items)) {
        if (item.checkState != Qt::Checked)
            continue;
        for (const QString &path : item.files) {
            if (!QFile::remove(folder.filePath(QFileInfo(path).fileName())))
                qWarning() << "CCacheModel: can't remove " << path;
        }
    }
}
