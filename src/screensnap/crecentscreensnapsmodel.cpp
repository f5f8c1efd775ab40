#include "crecentscreensnapsmodel.h"
#include "crecentscreensnapsmodel_p.h"

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/trace.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>

namespace {
const char *const IndexFileName = "screensnaps.rc";
const char *const DamagedSuffix = ".damaged";
const char *const DateTimeFormat = "dd/MM/yyyy hh:mm:ss";
// Picture copies made in one second: "<secs>.png", "<secs>-1.png", ...
const int MaxNameAttempts = 1000;
// A creation time in the index: Julian day, milliseconds of the day, kind.
const int CreatedOnSize = 9;

// The stream's creation times have the form above and are the ones the
// built date-time is read back from.
bool holdsCreatedOnAsRead(const QDataStream &stream)
{
    return stream.version() == CZirko::dataStreamVersion() && stream.version() >= QDataStream::Qt_4_0
        && stream.version() < QDataStream::Qt_5_0;
}

QString statusText(const QDataStream &stream)
{
    switch (stream.status()) {
    case QDataStream::Ok:
        return QStringLiteral("ok");
    case QDataStream::ReadPastEnd:
        return QStringLiteral("the file ends inside the entry");
    case QDataStream::ReadCorruptData:
        return QStringLiteral("damaged data");
    case QDataStream::WriteFailed:
        return QStringLiteral("write failed");
    }
    return QString();
}

// The device's error text and what the stream saw.
QString errorText(const QDataStream &stream)
{
    return stream.device()->errorString() + QStringLiteral(" (") + statusText(stream) + QLatin1Char(')');
}

// Seconds since 1970 as a 32-bit count; outside its range the all-ones
// value, as the picture names always had it.
quint64 nameSeconds(const QDateTime &createdOn)
{
    const qint64 seconds = createdOn.toSecsSinceEpoch();
    if (!createdOn.isValid() || seconds < 0 || seconds >= qint64(4294967295u))
        return 4294967295u;
    return quint64(seconds);
}

// The index opened for reading and its header read into header; false when
// it cannot be opened. The stream's status tells whether the header was
// whole.
bool readHeader(QFile &file, QDataStream &in, quint64 *header)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    in.setDevice(&file);
    in.setVersion(CZirko::dataStreamVersion());
    in >> *header;
    return true;
}

// A string in the stream's form, never longer than what is left of the
// device: a length that claims more is damage, not a reason to allocate.
// A text already equal to the one read is kept as it is: the index is read
// again at each opening, mostly unchanged, and its thousands of strings
// need then be neither made nor freed.
bool readString(QDataStream &in, QString *text)
{
    quint32 bytes = 0;
    in >> bytes;
    if (in.status() != QDataStream::Ok)
        return false;
    if (bytes == 0xFFFFFFFFu) {
        *text = QString();
        return true;
    }
    if (bytes & 1u) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    if (qint64(bytes) > in.device()->bytesAvailable()) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    if (bytes == 0) {
        *text = QStringLiteral("");
        return true;
    }
    QVarLengthArray<char, 512> raw;
    raw.resize(int(bytes));
    if (in.readRawData(raw.data(), int(bytes)) != int(bytes)) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    const int length = int(bytes / 2);
    if (text->size() == length) {
        const QChar *held = text->constData();
        int at = 0;
        while (at < length && held[at].unicode() == qFromBigEndian<quint16>(raw.constData() + 2 * at))
            ++at;
        if (at == length)
            return true;
    }
    QString result(length, Qt::Uninitialized);
    qFromBigEndian<quint16>(raw.constData(), length, result.data());
    *text = std::move(result);
    return true;
}
} // namespace

CRecentScreensnapsModelPrivate::CRecentScreensnapsModelPrivate(CRecentScreensnapsModel *owner)
    : q_ptr(owner)
{
}

bool CRecentScreensnapsModelPrivate::isUsable(const QModelIndex &index) const
{
    return index.isValid() && index.row() >= 0 && index.row() < items.size() && index.column() >= 0
        && index.column() < 4;
}

QString CRecentScreensnapsModelPrivate::field(const QModelIndex &index, QString ItemType::*member) const
{
    return isUsable(index) ? items.at(index.row()).*member : QString();
}

int CRecentScreensnapsModelPrivate::rowOf(quint64 id) const
{
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).id == id)
            return row;
    }
    return -1;
}

void CRecentScreensnapsModelPrivate::followUser()
{
    Q_Q(CRecentScreensnapsModel);
    if (CUserData::userId() == listUser)
        return;
    qDebug() << Z_FUNC << ": at [1] user" << listUser << "->" << CUserData::userId();
    selection.clear();
    changed = false;
    maxId = 0;
    createPath();
    readMaxId();
    q->loadScreensnaps();
}

quint64 CRecentScreensnapsModelPrivate::append(ItemType item)
{
    Q_Q(CRecentScreensnapsModel);
    followUser();
    item.createdOn = QDateTime::currentDateTime();
    item.id = ++maxId;
    const int row = items.size();
    q->beginInsertRows(QModelIndex(), row, row);
    savePixmap(item);
    items.append(item);
    q->endInsertRows();
    changed = true;
    q->submit();
    return item.id;
}

void CRecentScreensnapsModelPrivate::createPath()
{
    const QString folder = CRecentScreensnapsModel::folderPath();
    if (folder.isEmpty())
        return;
    if (!CZirko::makePath(folder))
        qWarning() << Z_FUNC << ": can't create path " << folder << " for recent screensnaps";
}

void CRecentScreensnapsModelPrivate::readMaxId()
{
    const QString path = CRecentScreensnapsModel::indexFilePath();
    // An empty index is told of by the load.
    if (maxId != 0 || path.isEmpty() || QFileInfo(path).size() == 0)
        return;
    QFile file(path);
    QDataStream in;
    quint64 header = 0;
    if (!readHeader(file, in, &header)) {
        qWarning() << Z_FUNC << ": Could not open file for read " << path;
        return;
    }
    if (in.status() != QDataStream::Ok) {
        qWarning() << Z_FUNC << ": read error, message: " << errorText(in);
        return;
    }
    maxId = header;
}

bool CRecentScreensnapsModelPrivate::readItem(QDataStream &in, ItemType *item)
{
    in >> item->id;
    if (in.status() != QDataStream::Ok || !readString(in, &item->teamId))
        return false;
    if (holdsCreatedOnAsRead(in)) {
        // Kept as read: the date-time is built when first asked for, once
        // for the same bytes.
        char bytes[CreatedOnSize];
        if (in.readRawData(bytes, CreatedOnSize) != CreatedOnSize) {
            in.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        if (!item->createdOnHeld || memcmp(bytes, item->createdOnBytes, CreatedOnSize) != 0) {
            memcpy(item->createdOnBytes, bytes, CreatedOnSize);
            item->createdOn = QDateTime();
            item->createdOnHeld = true;
            item->createdOnPending = true;
        }
    } else {
        in >> item->createdOn;
        item->createdOnHeld = false;
        item->createdOnPending = false;
    }
    return in.status() == QDataStream::Ok && readString(in, &item->description)
        && readString(in, &item->localPath) && readString(in, &item->pixmapPath)
        && readString(in, &item->shortUrl) && readString(in, &item->title);
}

void CRecentScreensnapsModelPrivate::writeItem(QDataStream &out, const ItemType &item)
{
    out << item.id << item.teamId;
    if (item.createdOnHeld && holdsCreatedOnAsRead(out))
        out.writeRawData(item.createdOnBytes, CreatedOnSize);
    else
        out << createdOn(item);
    out << item.description << item.localPath << item.pixmapPath
        << item.shortUrl << item.title;
}

void CRecentScreensnapsModelPrivate::readScereensnaps()
{
    QVector<ItemType> previous;
    previous.swap(items);
    damaged = false;
    listUser = CUserData::userId();
    const QString path = CRecentScreensnapsModel::indexFilePath();
    if (path.isEmpty()) {
        qWarning() << Z_FUNC << ": no folder for user id" << CUserData::userId() << "- no recent screensnaps";
        return;
    }
    if (!QFileInfo::exists(path)) {
        qDebug() << Z_FUNC << ": file " << path << ": does not exists";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << Z_FUNC << ": can't open file for read " << file.fileName();
        return;
    }
    // Read whole: each string's bound asks what is left of the device, which
    // a buffer tells without a system call per string.
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in.setVersion(CZirko::dataStreamVersion());
    quint64 header = 0;
    in >> header;
    if (bytes.isEmpty()) {
        qWarning() << Z_FUNC << ": index file" << path << "is empty - no recent screensnaps";
        return;
    }
    if (in.status() != QDataStream::Ok) {
        // The counter in memory stays: ids given before are not given again.
        qWarning() << Z_FUNC << ": index file" << path << "is cut inside its header, kept as it is until the next write";
        damaged = true;
        return;
    }
    maxId = header;
    qDebug() << Z_FUNC << ": at end == " << in.atEnd();
    while (!in.atEnd()) {
        // Read over the same row of the last load: what is unchanged is
        // kept, not made again.
        ItemType item = previous.value(items.size());
        item.pixmap = QPixmap();
        item.checkState = Qt::Unchecked;
        if (!readItem(in, &item)) {
            // The rest of the file cannot be told apart from the damage:
            // the whole entries before it stay, the file is kept aside.
            qWarning() << Z_FUNC << ": read error of item [" << item.id << "], message: " << errorText(in)
                       << "- it and what follows are not read";
            damaged = true;
            break;
        }
        if (!CRecentScreensnapsModel::isUsablePath(item.localPath) || !CRecentScreensnapsModel::isUsablePath(item.pixmapPath))
            qWarning() << Z_FUNC << ": item [" << item.id << "] holds a path that names no file faithfully; kept as read, "
                       << "that file is not used";
        // A counter behind its entries would give their ids again.
        maxId = std::max(maxId, item.id);
        items.append(std::move(item));
    }
}

bool CRecentScreensnapsModelPrivate::setDamagedIndexAside(const QString &path)
{
    const QString base = path + QLatin1String(DamagedSuffix);
    for (int n = 0; n < MaxNameAttempts; ++n) {
        const QString target = n ? base + QLatin1Char('.') + QString::number(n) : base;
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(path, target))
            break;
        qWarning() << Z_FUNC << ": damaged index set aside as" << target;
        return true;
    }
    qWarning() << Z_FUNC << ": can't set the damaged index" << path << "aside - it is not replaced";
    return false;
}

bool CRecentScreensnapsModelPrivate::writeToDisk()
{
    if (!changed)
        return false;
    if (CUserData::userId() != listUser) {
        qWarning() << Z_FUNC << ": the list is of user" << listUser << "- not written for user" << CUserData::userId();
        followUser();
        return false;
    }
    const QString path = CRecentScreensnapsModel::indexFilePath();
    if (path.isEmpty()) {
        qWarning() << Z_FUNC << ": no folder for user id" << CUserData::userId() << "- index not written";
        return false;
    }
    createPath();
    if (damaged && QFileInfo::exists(path)) {
        if (!setDamagedIndexAside(path))
            return false;
    }
    damaged = false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << Z_FUNC << ": can't open file " << path << " for write";
        return false;
    }
    QDataStream out(&file);
    out.setVersion(CZirko::dataStreamVersion());
    out << maxId;
    bool ok = out.status() == QDataStream::Ok;
    for (const ItemType &item : qAsConst(items)) {
        writeItem(out, item);
        ok = out.status() == QDataStream::Ok;
        if (!ok) {
            qWarning() << Z_FUNC << ": write of item [" << item.id << "] failed, " << " message: " << errorText(out);
            out.resetStatus();
        }
    }
    if (!file.commit()) {
        qWarning() << Z_FUNC << ": can't write file " << path << ":" << file.errorString();
        return false;
    }
    return ok && !items.isEmpty();
}

void CRecentScreensnapsModelPrivate::savePixmap(ItemType &item)
{
    if (item.pixmap.isNull()) {
        qDebug() << Z_FUNC << ": pixmap is null";
        return;
    }
    const QString folder = CRecentScreensnapsModel::folderPath();
    if (folder.isEmpty()) {
        qWarning() << Z_FUNC << ": no folder for user id" << CUserData::userId() << "- picture copy not saved";
        return;
    }
    createPath();
    // Never over an earlier copy: two entries of one second get two files.
    const QString stem = folder + QDir::separator() + QString::number(nameSeconds(item.createdOn));
    QString path;
    for (int n = 0; n < MaxNameAttempts && path.isEmpty(); ++n) {
        const QString candidate = stem + (n ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".png");
        if (!QFileInfo::exists(candidate))
            path = candidate;
    }
    if (path.isEmpty()) {
        qWarning() << Z_FUNC << ": no free name for the picture copy at" << stem;
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !item.pixmap.save(&file, "png", 100) || !file.commit())
        qWarning() << Z_FUNC << ": can't save pixmap to " << path;
    item.pixmapPath = path;
}

const QDateTime &CRecentScreensnapsModelPrivate::createdOn(const ItemType &item)
{
    if (item.createdOnPending) {
        QDataStream in(QByteArray::fromRawData(item.createdOnBytes, CreatedOnSize));
        in.setVersion(CZirko::dataStreamVersion());
        in >> item.createdOn;
        item.createdOnPending = false;
    }
    return item.createdOn;
}

QString CRecentScreensnapsModelPrivate::toolTip(const ItemType &item) const
{
    if (item.teamId.isEmpty() || createdOn(item).isNull())
        return QString();
    // Rich text: the user's, the title's and the team's own marks stay text.
    QString text = CRecentScreensnapsModel::tr("<ul><li><b>Created On</b> %1")
                       .arg(createdOn(item).toString(QLatin1String(DateTimeFormat)));
    if (!item.title.isEmpty())
        text += CRecentScreensnapsModel::tr("<li><b>Title</b> %1").arg(item.title.toHtmlEscaped());
    text += CRecentScreensnapsModel::tr("<li><b>User</b> %1<li><b>Company</b> %2</ul>")
                .arg(CUserData::userName().toHtmlEscaped(), item.teamId.toHtmlEscaped());
    return text;
}

CRecentScreensnapsModel::CRecentScreensnapsModel(QObject *parent)
    : QAbstractListModel(parent)
    , d_ptr(new CRecentScreensnapsModelPrivate(this))
{
    Q_D(CRecentScreensnapsModel);
    d->createPath();
    d->readMaxId();
    loadScreensnaps();
}

CRecentScreensnapsModel::~CRecentScreensnapsModel() = default;

QString CRecentScreensnapsModel::folderPath()
{
    const QString userId = CUserData::userId();
    const QString safeId = CZirko::idForFileName(userId, "user id");
    if (safeId.isEmpty())
        return QString();
    return CZirko::location(CZirko::RecentScreensnapsLocation) + QDir::separator() + safeId;
}

QString CRecentScreensnapsModel::indexFilePath()
{
    const QString folder = folderPath();
    return folder.isEmpty() ? QString() : folder + QDir::separator() + QLatin1String(IndexFileName);
}

bool CRecentScreensnapsModel::isUsablePath(const QString &path)
{
    // Plain ASCII without a NUL goes through any file name encoding unchanged.
    const bool ascii = std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; });
    if (ascii)
        return true;
    return !path.contains(QChar(0)) && QFile::decodeName(QFile::encodeName(path)) == path;
}

int CRecentScreensnapsModel::rowCount(const QModelIndex &parent) const
{
    Q_D(const CRecentScreensnapsModel);
    return parent.isValid() ? 0 : d->items.size();
}

int CRecentScreensnapsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant CRecentScreensnapsModel::data(const QModelIndex &index, int role) const
{
    Q_D(const CRecentScreensnapsModel);
    if (!d->isUsable(index))
        return QVariant();
    const CRecentScreensnapsModelPrivate::ItemType &item = d->items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 1:
            return d->createdOn(item).toString(QLatin1String(DateTimeFormat));
        case 2:
            return item.title;
        case 3:
            return item.teamId;
        default:
            return QVariant();
        }
    case Qt::CheckStateRole:
        return index.column() == 0 ? QVariant(item.checkState) : QVariant();
    case Qt::ToolTipRole:
        return d->toolTip(item);
    default:
        return QVariant();
    }
}

bool CRecentScreensnapsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_D(CRecentScreensnapsModel);
    if (role != Qt::CheckStateRole || index.column() != 0 || !d->isUsable(index))
        return QAbstractListModel::setData(index, value, role);
    CRecentScreensnapsModelPrivate::ItemType &item = d->items[index.row()];
    const int state = value.toInt();
    qDebug() << Z_FUNC << ": local path == " << item.localPath;
    qDebug() << Z_FUNC << ": short URL == " << item.shortUrl;
    if (state == Qt::Checked) {
        d->selection.append(item);
    } else {
        const int at = d->selection.indexOf(item);
        if (at >= 0)
            d->selection.removeAt(at);
    }
    item.checkState = state;
    emit checkStateChanged(index, Qt::CheckState(state));
    return true;
}

QVariant CRecentScreensnapsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 1:
            return tr("Created on");
        case 2:
            return tr("Title");
        case 3:
            return tr("Team");
        default:
            return QVariant();
        }
    }
    if (orientation == Qt::Vertical && role == Qt::DecorationRole)
        return resourcePixmap(QStringLiteral("Recent.png"));
    return QVariant();
}

Qt::ItemFlags CRecentScreensnapsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (index.isValid() && index.column() == 0)
        result |= Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return result;
}

const CPictureFile::Limits &CRecentScreensnapsModel::pictureLimits()
{
    static const qint64 MaxPixels = 8192 * 8192;
    // Three or four bytes a pixel, with room for rows, chunks and blocks.
    static const CPictureFile::Limits limits{QSize(16384, 16384), MaxPixels, 4 * MaxPixels + 16 * 1024 * 1024};
    return limits;
}

QImage CRecentScreensnapsModel::readPicture(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    if (!isUsablePath(path)) {
        qWarning() << Z_FUNC << ": picture path" << path << "names no file";
        return QImage();
    }
    QString refusal;
    const QImage picture = CPictureFile::read(path, "png", pictureLimits(), &refusal);
    if (picture.isNull())
        qWarning() << Z_FUNC << ": picture copy" << path << "is missing or unreadable:" << refusal;
    return picture;
}

QPixmap CRecentScreensnapsModel::pixmap(const QModelIndex &index) const
{
    Q_D(const CRecentScreensnapsModel);
    if (!d->isUsable(index))
        return QPixmap();
    return QPixmap::fromImage(readPicture(d->items.at(index.row()).pixmapPath));
}

QString CRecentScreensnapsModel::title(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::title);
}

QString CRecentScreensnapsModel::description(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::description);
}

QString CRecentScreensnapsModel::teamId(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::teamId);
}

QString CRecentScreensnapsModel::shortUrl(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::shortUrl);
}

QString CRecentScreensnapsModel::localPath(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::localPath);
}

QString CRecentScreensnapsModel::pixmapPath(const QModelIndex &index) const
{
    return d_func()->field(index, &CRecentScreensnapsModelPrivate::ItemType::pixmapPath);
}

quint64 CRecentScreensnapsModel::id(const QModelIndex &index) const
{
    Q_D(const CRecentScreensnapsModel);
    return d->isUsable(index) ? d->items.at(index.row()).id : 0;
}

bool CRecentScreensnapsModel::isNotUploaded(const QModelIndex &index) const
{
    Q_D(const CRecentScreensnapsModel);
    return d->isUsable(index) && d->items.at(index.row()).shortUrl.isEmpty();
}

bool CRecentScreensnapsModel::hasIndexFile() const
{
    const QString path = indexFilePath();
    return !path.isEmpty() && QFileInfo::exists(path);
}

QModelIndexList CRecentScreensnapsModel::selectedItems() const
{
    Q_D(const CRecentScreensnapsModel);
    QModelIndexList list;
    for (const CRecentScreensnapsModelPrivate::ItemType &item : d->selection) {
        const int row = d->rowOf(item.id);
        qDebug() << Z_FUNC << ": itemRow == " << row;
        if (row < 0) {
            qDebug() << Z_FUNC << ": no index for row -1. But why it is -1?";
            continue;
        }
        qDebug() << Z_FUNC << ": shortUrl == " << item.shortUrl;
        qDebug() << Z_FUNC << ": local path == " << item.localPath;
        list.append(index(row, 0));
    }
    return list;
}

bool CRecentScreensnapsModel::submit()
{
    Q_D(CRecentScreensnapsModel);
    return d->writeToDisk();
}

quint64 CRecentScreensnapsModel::addScreensnap(const QPixmap &pixmap, const QString &title,
                                               const QString &description, const QString &teamId)
{
    return addScreensnap(QString(), teamId, title, description, pixmap);
}

quint64 CRecentScreensnapsModel::addScreensnap(const QString &localPath, const QString &teamId, const QString &title,
                                               const QString &description, const QPixmap &pixmap)
{
    Q_D(CRecentScreensnapsModel);
    CRecentScreensnapsModelPrivate::ItemType item;
    item.pixmap = pixmap;
    item.title = title;
    item.description = description;
    item.teamId = teamId;
    item.localPath = localPath;
    return d->append(item);
}

void CRecentScreensnapsModel::loadScreensnaps()
{
    Q_D(CRecentScreensnapsModel);
    beginResetModel();
    d->readScereensnaps();
    endResetModel();
}

void CRecentScreensnapsModel::sendUploadRequestForSelectedItems(const CPermissions &permissions,
                                                                bool removeLocalCopy)
{
    QModelIndexList list;
    for (const QModelIndex &index : selectedItems()) {
        if (isNotUploaded(index))
            list.append(index);
    }
    if (list.isEmpty())
        return;
    emit uploadRequest(list, permissions, removeLocalCopy);
    clearSelection();
}

void CRecentScreensnapsModel::setShortUrl(quint64 id, const QString &url)
{
    Q_D(CRecentScreensnapsModel);
    const int row = d->rowOf(id);
    qDebug() << Z_FUNC << ": itemIndex == " << row;
    if (row < 0) {
        qWarning() << Z_FUNC << ": can't find item by id (" << id << ")";
        return;
    }
    d->items[row].shortUrl = url;
    d->changed = true;
    emit dataChanged(index(row, 0), index(row, 0));
}

void CRecentScreensnapsModel::setLocalPath(quint64 id, const QString &path)
{
    Q_D(CRecentScreensnapsModel);
    const int row = d->rowOf(id);
    qDebug() << Z_FUNC << ": id == " << id << " itemIndex == " << row << " fileName == " << path;
    if (row < 0) {
        qWarning() << Z_FUNC << ": can't find item by id (" << id << ")";
        return;
    }
    d->items[row].localPath = path;
    d->changed = true;
    emit dataChanged(index(row, 0), index(row, 0));
}

void CRecentScreensnapsModel::clearSelection()
{
    Q_D(CRecentScreensnapsModel);
    for (const CRecentScreensnapsModelPrivate::ItemType &item : qAsConst(d->selection)) {
        const int row = d->rowOf(item.id);
        if (row >= 0)
            d->items[row].checkState = Qt::Unchecked;
    }
    d->selection.clear();
    emit selectionCleared();
}
