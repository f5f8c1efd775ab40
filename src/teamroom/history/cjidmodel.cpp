#include "cjidmodel.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QHash>
#include <QMutex>
#include <QRegExp>

#include <algorithm>

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/trace.h"
#include "shared/czirkoservice.h"
#include "teamroom/history/jidhistorypath.h"

namespace {
QMutex &tableLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, QString> &table()
{
    static QHash<QString, QString> names;
    return names;
}

QString historyFolder()
{
    return CZirko::location(CZirko::ChatHistoryLocation);
}
} // namespace

CJidModel::CJidModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_watcher(new QFileSystemWatcher(this))
{
    const QString folder = historyFolder();
    if (folder.isEmpty() || !m_watcher->addPath(folder))
        qWarning().noquote() << Z_FUNC << ": can't watch the history folder" << folder;
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &CJidModel::handleDirrectoryChanged);
}

CJidModel::~CJidModel() = default;

bool CJidModel::isPartnerFolderName(const QString &name)
{
    // QRegExp on purpose: the range "_-\+" runs backwards, from '+' to '_',
    // which QRegularExpression refuses. The folder must also be a jid the
    // history may open.
    static const QRegExp pattern(QStringLiteral("\\b[a-z1-9\\._-\\+]+[@a-z\\.a-z{2,6}]\\b"), Qt::CaseSensitive,
                                 QRegExp::RegExp);
    return pattern.exactMatch(name) && isHistoryJid(name);
}

void CJidModel::loadJids()
{
    beginResetModel();
    jids.clear();
    updateJids(false);
    endResetModel();
}

void CJidModel::handleDirrectoryChanged(const QString &path)
{
    Q_UNUSED(path)
    updateJids(true);
}

void CJidModel::updateJids(bool notify)
{
    const QString root = historyFolder();
    if (root.isEmpty())
        return;
    const QDir dir(root);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const QStringList watched = m_watcher->directories();
    for (const QString &name : folders) {
        if (!isPartnerFolderName(name))
            continue;
        const QString path = dir.filePath(name);
        if (QDir(path).entryList(QDir::Files, QDir::Unsorted).isEmpty()) {
            if (!watched.contains(path))
                m_watcher->addPath(path);
            continue;
        }
        if (watched.contains(path))
            m_watcher->removePath(path);
        if (jids.contains(name))
            continue;
        if (notify) {
            const int row = int(std::lower_bound(jids.cbegin(), jids.cend(), name) - jids.cbegin());
            beginInsertRows(QModelIndex(), row, row);
            jids.insert(row, name);
            endInsertRows();
        } else {
            jids.append(name);
        }
    }
}

int CJidModel::rowOf(const QString &jid) const
{
    return jids.indexOf(jid);
}

QModelIndex CJidModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= jids.size())
        return QModelIndex();
    return createIndex(row, column);
}

int CJidModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : jids.size();
}

int CJidModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant CJidModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= jids.size())
        return QVariant();
    const QString &jid = jids.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return userName(jid);
    case Qt::DecorationRole:
        return userAvatar(jid, QSize(24, 24));
    case JidRole:
        return jid;
    default:
        return QVariant();
    }
}

QVariant CJidModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("User");
    return QVariant();
}

void CJidModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0)
        return;
    beginResetModel();
    std::stable_sort(jids.begin(), jids.end(), [order](const QString &a, const QString &b) {
        return order == Qt::AscendingOrder ? a.toLower() < b.toLower() : b.toLower() < a.toLower();
    });
    endResetModel();
}

void CJidModel::setUserName(const QString &jid, const QString &name)
{
    QMutexLocker locker(&tableLock());
    table().insert(jid, name);
}

QString CJidModel::userName(const QString &jid)
{
    QMutexLocker locker(&tableLock());
    const QString name = table().value(jid);
    return name.isEmpty() ? jid : name;
}

QPixmap CJidModel::userAvatar(const QString &jid, const QSize &size)
{
    QPixmap picture = QPixmap::fromImage(CZirkoService::loadPortrait(CUserData::userIdFromJid(jid)));
    if (picture.isNull())
        picture = resourcePixmap(QStringLiteral("default_avatar.png"));
    if (picture.isNull())
        return picture;
    return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
