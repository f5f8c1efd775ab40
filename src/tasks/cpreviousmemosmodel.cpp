#include "cpreviousmemosmodel.h"

#include "core/csettingsv2ro.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/texthelpers.h"
#include "core/trace.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <limits>

namespace {

// Seconds since 1970 as the file holds them; anything but an unsigned
// decimal number (or one past any date) is 1970.
QDateTime timestampFromText(const QString &text)
{
    bool ok = false;
    const qulonglong seconds = text.toULongLong(&ok);
    if (!ok || seconds > qulonglong(std::numeric_limits<qint64>::max() / 1000))
        return QDateTime::fromSecsSinceEpoch(0);
    return QDateTime::fromSecsSinceEpoch(qint64(seconds));
}

QString timestampText(const QDateTime &timestamp)
{
    if (!timestamp.isValid())
        return QStringLiteral("0");
    return QString::number(qMax<qint64>(0, timestamp.toSecsSinceEpoch()));
}

} // namespace

CPreviousMemosModel::CMemoData::CMemoData()
    : timestamp(QDateTime::currentDateTime())
{
}

CPreviousMemosModel::CMemoData::CMemoData(const QString &text, const QString &taskId, const QString &taskCode,
                                          const QDateTime &timestamp)
    : text(text)
    , taskId(taskId)
    , taskCode(taskCode)
    , timestamp(timestamp)
{
}

QDataStream &operator<<(QDataStream &stream, const CPreviousMemosModel::CMemoData &data)
{
    return stream << data.text << data.timestamp << data.taskId << data.taskCode;
}

QDataStream &operator>>(QDataStream &stream, CPreviousMemosModel::CMemoData &data)
{
    CPreviousMemosModel::CMemoData read;
    stream >> read.text >> read.timestamp >> read.taskId >> read.taskCode;
    if (stream.status() == QDataStream::Ok)
        data = read;
    return stream;
}

void CPreviousMemosModel::registerMetaType()
{
    if (QMetaType::type("CPreviousMemosModel::CMemoData") == QMetaType::UnknownType)
        qRegisterMetaTypeStreamOperators<CMemoData>("CPreviousMemosModel::CMemoData");
}

CPreviousMemosModel::CPreviousMemosModel(QObject *parent)
    : QAbstractListModel(parent)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TimeTracking"));
    mMaximumSize = settings.value(QStringLiteral("keepPreviousMemos")).toBool()
                       ? settings.value(QStringLiteral("keepPreviousMemosCount")).toInt()
                       : 0;
    settings.endGroup();
    registerMetaType();
}

CPreviousMemosModel::~CPreviousMemosModel()
{
    sync();
}

int CPreviousMemosModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return mMemos.size();
}

int CPreviousMemosModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant CPreviousMemosModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= mMemos.size())
        return QVariant();
    const CMemoData &data = mMemos.at(index.row());
    if (role == Qt::DisplayRole)
        return memoWithTaskText(data.text, data.taskCode, data.taskDescription);
    if (role == Qt::ToolTipRole)
        return data.text;
    return QVariant();
}

QString CPreviousMemosModel::memo(int row) const
{
    return row >= 0 && row < mMemos.size() ? mMemos.at(row).text : QString();
}

QString CPreviousMemosModel::currentMemo() const
{
    return memo(mCurrentIndex).trimmed();
}

QString CPreviousMemosModel::taskId(int row) const
{
    return row >= 0 && row < mMemos.size() ? mMemos.at(row).taskId : QString();
}

bool CPreviousMemosModel::isExpired(const CMemoData &data) const
{
    return mMaximumAge != -1 && data.timestamp.daysTo(QDateTime::currentDateTime()) >= mMaximumAge;
}

QString CPreviousMemosModel::fileName()
{
    const QString userId = CUserData::userId();
    if (!userId.isEmpty() && CZirko::idForFileName(userId, "user id").isEmpty())
        return QString();
    return CZirko::location(CZirko::TasksCacheLocation) + QDir::separator() + userId
           + QStringLiteral("_memo_cache.xml");
}

bool CPreviousMemosModel::parse(QIODevice *device, int keep, QVector<CMemoData> *records)
{
    QVector<CMemoData> read;
    QXmlStreamReader xml(device);
    int depth = 0;
    bool inMemo = false;
    CMemoData record;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                inMemo = xml.name() == QLatin1String("memo");
                record = CMemoData();
            } else if (depth == 3 && inMemo) {
                const QString tag = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth; // read to its end element
                if (tag == QLatin1String("text"))
                    record.text = text;
                else if (tag == QLatin1String("task_code"))
                    record.taskCode = text;
                else if (tag == QLatin1String("task_id"))
                    record.taskId = text;
                else if (tag == QLatin1String("task_description"))
                    record.taskDescription = text;
                else if (tag == QLatin1String("timestamp"))
                    record.timestamp = timestampFromText(text);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inMemo) {
                read.append(record);
                // Only the newest count: a long file cannot fill the memory.
                if (read.size() > qMax(keep, 0))
                    read.removeFirst();
                inMemo = false;
            }
            --depth;
        }
    }
    if (xml.hasError())
        return false;
    *records = read;
    return true;
}

void CPreviousMemosModel::loadPreviousMemos()
{
    if (mMaximumSize > 0) {
        QFile file(fileName());
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << Z_FUNC << ": can't read memo cache";
        } else if (file.size() > MaxFileSize) {
            qWarning() << Z_FUNC << ": memo cache of" << file.size() << "bytes is larger than" << MaxFileSize
                       << "bytes, not read";
        } else {
            QVector<CMemoData> records;
            if (!parse(&file, mMaximumSize, &records)) {
                qDebug() << Z_FUNC << ": can't parse prev memos";
            } else {
                // A second load of the same file adds nothing.
                for (const CMemoData &record : qAsConst(records)) {
                    if (!contains(record.text, record.taskId))
                        mMemos.append(record);
                }
                cut(mMaximumSize);
            }
        }
    }
    beginResetModel();
    endResetModel();
}

void CPreviousMemosModel::appendMemo(const QString &memo, const CTask &task)
{
    if (memo.trimmed().isEmpty() || contains(memo, task.id()))
        return;
    if (mMaximumSize <= 0) {
        beginResetModel();
        endResetModel();
        return;
    }
    CMemoData data(memo, task.id(), task.code(), QDateTime::currentDateTime());
    QString description = task.description();
    if (!task.id().isEmpty())
        description.remove(task.id());
    data.taskDescription = description.trimmed();
    append(data);
}

void CPreviousMemosModel::appendMemo(const QString &memo, const QString &taskId, const QDateTime &time)
{
    if (memo.trimmed().isEmpty() || contains(memo, taskId))
        return;
    if (mMaximumSize <= 0) {
        beginResetModel();
        endResetModel();
        return;
    }
    append(CMemoData(memo, taskId, QString(), time));
}

void CPreviousMemosModel::setMaximumSize(int size)
{
    if (size < 0) {
        qDebug() << "CPreviousMemosModel: maximum size can't be negative";
        return;
    }
    mMaximumSize = size;
    if (mMemos.size() > size) {
        beginResetModel();
        cut(size);
        endResetModel();
    }
}

void CPreviousMemosModel::clear()
{
    mMemos.clear();
}

void CPreviousMemosModel::sync()
{
    if (mMemos.isEmpty())
        return;
    const QString name = fileName();
    if (name.isEmpty()) {
        qDebug() << Z_FUNC << ": can't write memo cache";
        return;
    }
    // Written aside and renamed, so a failed write keeps the older list.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << Z_FUNC << ": can't write memo cache";
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("PreviousMemos"));
    for (const CMemoData &data : qAsConst(mMemos)) {
        writer.writeStartElement(QStringLiteral("memo"));
        writer.writeTextElement(QStringLiteral("text"), data.text);
        writer.writeTextElement(QStringLiteral("timestamp"), timestampText(data.timestamp));
        writer.writeTextElement(QStringLiteral("task_code"), data.taskCode);
        writer.writeTextElement(QStringLiteral("task_id"), data.taskId);
        writer.writeTextElement(QStringLiteral("task_description"), data.taskDescription);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (!file.commit())
        qDebug() << Z_FUNC << ": can't write memo cache";
}

void CPreviousMemosModel::setCurrentIndex(int row)
{
    mCurrentIndex = row;
}

bool CPreviousMemosModel::contains(const QString &memo, const QString &taskId) const
{
    return mMemos.contains(CMemoData(memo, taskId, QString(), QDateTime()));
}

void CPreviousMemosModel::append(const CMemoData &data)
{
    beginResetModel();
    mMemos.append(data);
    cut(mMaximumSize);
    endResetModel();
}

void CPreviousMemosModel::cut(int size)
{
    if (mMemos.size() > size)
        mMemos.remove(0, mMemos.size() - size);
}
