#include "chistoryimportthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include "core/czirko.h"
#include "core/trace.h"
#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/chistoryrecorddecoder.h"
#include "teamroom/history/chistorywriter.h"
#include "teamroom/history/jidhistorypath.h"

namespace {
const QString LineBreakCode = QStringLiteral("\\012");

QDateTime fromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The older client's text of a start or message time: decimal digits, 0
// when the text is no number.
quint32 olderTime(const QByteArray &text, bool *ok = nullptr)
{
    return text.toUInt(ok, 10);
}

// The names of the folders in root as stored. Qt leaves out names that do
// not decode, which would skip them without a word.
QList<QByteArray> folderNames(const QString &root)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(root).constData());
    if (!dir)
        return names;
    const QByteArray base = QFile::encodeName(root) + '/';
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (entry->d_type == DT_DIR
            || (entry->d_type == DT_UNKNOWN && QFileInfo(QFile::decodeName(base + name)).isDir()))
            names.append(name);
    }
    ::closedir(dir);
    return names;
}

// Reads the message lines of an older file one by one; stops on an empty
// read or when stop() says so.
template<typename Stop, typename Take>
bool readOlderLines(QFile &file, Stop stop, Take take)
{
    for (;;) {
        if (stop())
            return false;
        const QByteArray line = file.readLine(CHistoryImportThread::LineLimit);
        if (line.isEmpty())
            return true;
        CHistoryImportThread::OlderLine parsed;
        if (CHistoryImportThread::parseLine(line, &parsed) && !take(parsed))
            return true;
    }
}
} // namespace

CHistoryImportThread::CHistoryImportThread(QObject *parent)
    : QThread(parent)
{
}

CHistoryImportThread::~CHistoryImportThread()
{
    stop();
    wait();
}

void CHistoryImportThread::setLocation(const QString &location)
{
    QMutexLocker locker(&m_mutex);
    m_location = location;
}

QString CHistoryImportThread::location() const
{
    QMutexLocker locker(&m_mutex);
    return m_location;
}

void CHistoryImportThread::stop()
{
    QMutexLocker locker(&m_mutex);
    m_stopped = true;
}

bool CHistoryImportThread::isStopped() const
{
    QMutexLocker locker(&m_mutex);
    return m_stopped;
}

bool CHistoryImportThread::parseLine(const QByteArray &line, OlderLine *parsed)
{
    const int first = line.indexOf(':');
    const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
    const int third = second < 0 ? -1 : line.indexOf(':', second + 1);
    if (third < 0)
        return false;
    parsed->time = olderTime(line.left(first));
    parsed->outgoing = second > first + 1 && line.at(first + 1) == '>';
    QByteArray message = line.mid(third + 1);
    const int nul = message.indexOf('\0');
    if (nul >= 0)
        message.truncate(nul);
    parsed->message = QString::fromUtf8(message).replace(LineBreakCode, QStringLiteral("\n"));
    return true;
}

void CHistoryImportThread::compute_timestamp(CFilenameDate1 &item)
{
    const QFileInfo info(item.fileName);
    item.dateTime = QDateTime();
    if (!info.exists()) {
        qDebug().nospace() << Z_FUNC << ": at [1] return";
        return;
    }
    // The partner is the folder that holds the file, whatever lies above.
    item.jid = info.absoluteDir().dirName();
    const QString history = CZirko::location(CZirko::ChatHistoryLocation);
    if (!history.isEmpty() && info.absolutePath().startsWith(history + QLatin1Char('/'))) {
        bool ok = false;
        const qint64 seconds = info.fileName().section(QLatin1Char('.'), 0, 0).toLongLong(&ok, 10);
        item.dateTime = fromSeconds(ok ? seconds : 0);
        return;
    }
    QFile file(item.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().nospace() << Z_FUNC << ": at [3] return; can not open";
        return;
    }
    const QByteArray head = file.readLine(32);
    const int colon = head.indexOf(':');
    if (colon > 0) {
        bool ok = false;
        const qint64 seconds = head.left(colon).toLongLong(&ok, 10);
        item.dateTime = fromSeconds(ok ? seconds : 0);
        return;
    }
    // No start on the first line: the first message line with a time starts
    // the conversation.
    file.seek(0);
    readOlderLines(
        file, [] { return false; },
        [&item](const OlderLine &line) {
            if (line.time == 0)
                return true;
            item.dateTime = fromSeconds(line.time);
            return false;
        });
}

bool CHistoryImportThread::formatFile(const QString &fileName, CHistoryWriter *writer)
{
    QFile file(fileName);
    if (!file.exists()) {
        qWarning().noquote().nospace() << Z_FUNC << ": file " << fileName << " does not exist";
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote().nospace() << Z_FUNC << ": unable to open " << fileName;
        return true;
    }
    return readOlderLines(
        file, [this] { return isStopped(); },
        [writer](const OlderLine &line) {
            writer->writeMessage(line.message, fromSeconds(line.time),
                                 line.outgoing ? MessageType::Outgoing : MessageType::Incoming);
            return true;
        });
}

QList<CFilenameDate1> CHistoryImportThread::walk(const QString &root, bool *stopped)
{
    QList<CFilenameDate1> items;
    const QDir rootDir(root);
    for (const QByteArray &stored : folderNames(root)) {
        // A name that is no UTF-8, or that could leave the history folder,
        // is never written under.
        const QString partner = QString::fromUtf8(stored);
        if (partner.toUtf8() != stored || !isHistoryJid(partner)) {
            qWarning().noquote().nospace() << Z_FUNC << ": skipping the folder " << rootDir.filePath(partner)
                                           << ": its name is no usable jid";
            continue;
        }
        const QDir dir(rootDir.filePath(partner));
        const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
        for (const QString &name : names) {
            if (isStopped()) {
                *stopped = true;
                return items;
            }
            CFilenameDate1 item;
            item.fileName = dir.filePath(name);
            compute_timestamp(item);
            items.append(item);
        }
    }
    return items;
}

bool CHistoryImportThread::alreadyImported(const CFilenameDate1 &item)
{
    const QString folder = jidHistoryPath(item.jid);
    if (folder.isEmpty())
        return false;
    QFile stored(folder + QLatin1Char('/') + QString::number(ChatHistoryFile::recordTime(item.dateTime)));
    if (!stored.open(QIODevice::ReadOnly))
        return false;
    QFile older(item.fileName);
    if (!older.open(QIODevice::ReadOnly))
        return false;
    QList<OlderLine> lines;
    readOlderLines(
        older, [] { return false; },
        [&lines](const OlderLine &line) {
            lines.append(line);
            return true;
        });
    if (lines.isEmpty())
        return true;
    QList<HistoryRecord> records;
    CHistoryRecordDecoder decoder(&stored);
    HistoryRecord record;
    CHistoryRecordDecoder::Status status;
    while ((status = decoder.next(&record)) == CHistoryRecordDecoder::Record
           || status == CHistoryRecordDecoder::CorruptMessage) {
        if (status == CHistoryRecordDecoder::Record)
            records.append(record);
    }
    const auto same = [](const OlderLine &line, const HistoryRecord &r) {
        return r.time == line.time && (r.direction == outgoingMark) == line.outgoing && r.message == line.message;
    };
    for (int start = 0; start + lines.size() <= records.size(); ++start) {
        int i = 0;
        while (i < lines.size() && same(lines.at(i), records.at(start + i)))
            ++i;
        if (i == lines.size())
            return true;
    }
    return false;
}

void CHistoryImportThread::run()
{
    const QString location = this->location();
    if (location.isEmpty()) {
        qWarning().noquote().nospace() << Z_FUNC << ": at [1] history location is empty, return";
        return;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_stopped = false;
    }
    qDebug().nospace() << Z_FUNC << ": before CZirko::storageLocation(CZirko::JabberHistoryLocation)";

    bool stopped = false;
    QList<CFilenameDate1> older;
    if (QFileInfo(location).isDir())
        older = walk(location, &stopped);
    if (stopped)
        return;

    QList<CFilenameDate1> fresh;
    for (const CFilenameDate1 &item : qAsConst(older)) {
        if (isStopped())
            return;
        if (!item.dateTime.isValid()) {
            qWarning().noquote().nospace() << Z_FUNC << ": at [2] skipping " << item.fileName
                                           << ": it holds no message line with a time";
            continue;
        }
        if (!alreadyImported(item))
            fresh.append(item);
    }
    if (fresh.isEmpty()) {
        qDebug().nospace() << Z_FUNC << ": at [4] no new history found, return";
        stop();
        return;
    }
    CHistoryWriter writer;
    for (const CFilenameDate1 &item : qAsConst(fresh)) {
        writer.setJid(item.jid);
        writer.startNewConversation(item.dateTime);
        if (!formatFile(item.fileName, &writer) || isStopped())
            return;
    }
    qDebug().nospace() << Z_FUNC << ": at [3] imported " << fresh.size() << " conversations";
    stop();
}
