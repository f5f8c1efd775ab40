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
#include "teamroom/history/wholefile.h"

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

// Older conversation files are small: one is read whole, a larger one line
// by line from the file.
const qint64 WholeFileLimit = 16 * 1024 * 1024;

// An older file opened for reading: its bytes in memory when they are few,
// else the file itself.
class OlderFile
{
public:
    explicit OlderFile(const QString &fileName)
        : m_file(fileName)
    {
        if (fileName.isEmpty())
            return;
        if (readWholeFile(fileName, WholeFileLimit, &m_bytes))
            m_open = m_whole = true;
        else
            m_open = m_file.open(QIODevice::ReadOnly);
    }
    bool isOpen() const { return m_open; }

    // At most LineLimit - 1 bytes up to and with the next line end, as
    // QIODevice::readLine() gives them; empty at the end.
    QByteArray readLine(qint64 limit = CHistoryImportThread::LineLimit)
    {
        if (!m_whole)
            return m_file.readLine(limit);
        const int newline = m_bytes.indexOf('\n', m_at);
        int end = newline < 0 ? m_bytes.size() : newline + 1;
        end = int(qMin<qint64>(end, m_at + limit - 1));
        const QByteArray line = m_bytes.mid(m_at, end - m_at);
        m_at = end;
        return line;
    }
    void rewind()
    {
        if (m_whole)
            m_at = 0;
        else
            m_file.seek(0);
    }

private:
    QFile m_file;
    QByteArray m_bytes;
    int m_at = 0;
    bool m_open = false;
    bool m_whole = false;
};

// Reads the message lines of an older file one by one; stops on an empty
// read or when stop() says so.
template<typename Stop, typename Take>
bool readOlderLines(OlderFile &file, Stop stop, Take take)
{
    for (;;) {
        if (stop())
            return false;
        const QByteArray line = file.readLine();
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
    const QString history = QThread::currentThread() == this ? m_runHistory : CZirko::location(CZirko::ChatHistoryLocation);
    const bool stored = !history.isEmpty() && info.absolutePath().startsWith(history + QLatin1Char('/'));
    // An older file is opened right away: a missing one fails the open.
    OlderFile older(stored ? QString() : item.fileName);
    if (stored ? !info.exists() : !older.isOpen() && !info.exists()) {
        qDebug().nospace() << Z_FUNC << ": at [1] return";
        return;
    }
    // The partner is the folder that holds the file, whatever lies above.
    item.jid = info.absoluteDir().dirName();
    if (stored) {
        bool ok = false;
        const qint64 seconds = info.fileName().section(QLatin1Char('.'), 0, 0).toLongLong(&ok, 10);
        item.dateTime = fromSeconds(ok ? seconds : 0);
        return;
    }
    if (!older.isOpen()) {
        qDebug().nospace() << Z_FUNC << ": at [3] return; can not open";
        return;
    }
    const QByteArray head = older.readLine(32);
    const int colon = head.indexOf(':');
    if (colon > 0) {
        bool ok = false;
        const qint64 seconds = head.left(colon).toLongLong(&ok, 10);
        item.dateTime = fromSeconds(ok ? seconds : 0);
        return;
    }
    // No start on the first line: the first message line with a time starts
    // the conversation.
    older.rewind();
    readOlderLines(
        older, [] { return false; },
        [&item](const OlderLine &line) {
            if (line.time == 0)
                return true;
            item.dateTime = fromSeconds(line.time);
            return false;
        });
}

bool CHistoryImportThread::formatFile(const QString &fileName, CHistoryWriter *writer)
{
    OlderFile older(fileName);
    if (!older.isOpen()) {
        if (!QFileInfo::exists(fileName))
            qWarning().noquote().nospace() << Z_FUNC << ": file " << fileName << " does not exist";
        else
            qWarning().noquote().nospace() << Z_FUNC << ": unable to open " << fileName;
        return true;
    }
    // The whole conversation goes to the history in one write.
    QVector<HistoryMessage> messages;
    const bool read = readOlderLines(
        older, [this] { return isStopped(); },
        [&messages](const OlderLine &line) {
            messages.append({line.message, fromSeconds(line.time),
                             line.outgoing ? MessageType::Outgoing : MessageType::Incoming});
            return true;
        });
    writer->writeMessages(messages);
    return read;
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
    if (item.jid != m_storedJid || m_storedFolder.isEmpty()) {
        m_storedJid = item.jid;
        m_storedFolder = jidHistoryPath(item.jid);
    }
    const QString &folder = m_storedFolder;
    if (folder.isEmpty())
        return false;
    QFile stored(folder + QLatin1Char('/') + QString::number(ChatHistoryFile::recordTime(item.dateTime)));
    if (!stored.open(QIODevice::ReadOnly))
        return false;
    OlderFile older(item.fileName);
    if (!older.isOpen())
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

    m_runHistory = CZirko::location(CZirko::ChatHistoryLocation);
    m_storedJid.clear();
    m_storedFolder.clear();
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
        // A partner's files come one after another: its folder is made once.
        if (item.jid != writer.jid() || !writer.isOpen())
            writer.setJid(item.jid);
        writer.startNewConversation(item.dateTime);
        if (!formatFile(item.fileName, &writer) || isStopped())
            return;
    }
    qDebug().nospace() << Z_FUNC << ": at [3] imported " << fresh.size() << " conversations";
    stop();
}
