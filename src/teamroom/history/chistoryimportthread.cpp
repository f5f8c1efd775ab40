#include "chistoryimportthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include "core/czirko.h"
#include "core/regularfile.h"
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

// Older conversation files are small: one is read whole, a larger one line
// by line from the file.
const qint64 WholeFileLimit = 16 * 1024 * 1024;

// An older file opened for reading: its bytes in memory when they are few,
// else the file itself. Only a regular file is opened: a device or a FIFO
// could give lines without end.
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
            m_open = openRegularFile(&m_file, &m_problem);
    }
    bool isOpen() const { return m_open; }
    // Why the file is not open.
    QString problem() const { return m_problem; }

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
    QString m_problem;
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
// Reads an older conversation once: its message lines into lines; gives its
// start, the time before the first ':' of its first line, else the time of
// its first message line (null when none has one).
QDateTime readConversation(OlderFile &older, QVector<CHistoryImportThread::OlderLine> *lines)
{
    const QByteArray head = older.readLine(32);
    older.rewind();
    readOlderLines(
        older, [] { return false; },
        [lines](const CHistoryImportThread::OlderLine &line) {
            lines->append(line);
            return true;
        });
    const int colon = head.indexOf(':');
    if (colon > 0) {
        bool ok = false;
        const qint64 seconds = head.left(colon).toLongLong(&ok, 10);
        return fromSeconds(ok ? seconds : 0);
    }
    // No start on the first line: the first message line with a time starts
    // the conversation.
    for (const CHistoryImportThread::OlderLine &line : qAsConst(*lines)) {
        if (line.time != 0)
            return fromSeconds(line.time);
    }
    return QDateTime();
}

bool writeConversation(const QVector<CHistoryImportThread::OlderLine> &lines, CHistoryWriter *writer)
{
    // The whole conversation goes to the history in one write.
    QVector<HistoryMessage> messages;
    messages.reserve(lines.size());
    for (const CHistoryImportThread::OlderLine &line : lines)
        messages.append(
            {line.message, fromSeconds(line.time), line.outgoing ? MessageType::Outgoing : MessageType::Incoming});
    return writer->writeMessages(messages);
}

// The older lines one partner's new conversations may hold in memory until
// they are written.
const qint64 HeldLinesLimit = 64 * 1024 * 1024;
} // namespace

CHistoryImportThread::CHistoryImportThread(QObject *parent)
    : CSoftThread(parent)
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
    QVector<OlderLine> lines;
    item.dateTime = readConversation(older, &lines);
}

bool CHistoryImportThread::formatFile(const QString &fileName, CHistoryWriter *writer, bool *written)
{
    if (written)
        *written = false;
    OlderFile older(fileName);
    if (!older.isOpen()) {
        if (!QFileInfo::exists(fileName))
            qWarning().noquote().nospace() << Z_FUNC << ": file " << fileName << " does not exist";
        else
            qWarning().noquote().nospace() << Z_FUNC << ": unable to open " << fileName;
        return true;
    }
    QVector<OlderLine> lines;
    const bool read = readOlderLines(
        older, [this] { return isStopped(); },
        [&lines](const OlderLine &line) {
            lines.append(line);
            return true;
        });
    const bool ok = writeConversation(lines, writer);
    if (written)
        *written = ok;
    return read;
}

bool CHistoryImportThread::importPartner(const QDir &dir, const QString &partner, int *imported, int *failed)
{
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    if (names.isEmpty())
        return true;
    // The partner's stored conversations as they were before this run: only
    // a name the listing holds is opened to look for an older conversation.
    m_storedFolder = jidHistoryPath(partner);
    const QStringList storedNames
        = m_storedFolder.isEmpty() ? QStringList() : QDir(m_storedFolder).entryList(QDir::Files, QDir::Unsorted);
    const QSet<QString> stored(storedNames.cbegin(), storedNames.cend());

    // Each older file is read once: its lines are kept until they are
    // written, unless the partner's conversations grow too large to hold;
    // those are read again when written.
    struct Conversation
    {
        QString fileName;
        QDateTime start;
        QVector<OlderLine> lines;
        bool readAgain = false;
    };
    QVector<Conversation> fresh;
    qint64 held = 0;
    for (const QString &name : names) {
        if (isStopped())
            return false;
        Conversation conversation;
        conversation.fileName = dir.filePath(name);
        OlderFile older(conversation.fileName);
        if (!older.isOpen()) {
            qWarning().noquote().nospace() << Z_FUNC << ": at [1] skipping " << conversation.fileName
                                           << ": it can not be opened (" << older.problem() << ")";
            continue;
        }
        conversation.start = readConversation(older, &conversation.lines);
        if (!conversation.start.isValid()) {
            qWarning().noquote().nospace() << Z_FUNC << ": at [2] skipping " << conversation.fileName
                                           << ": it holds no message line with a time";
            continue;
        }
        if (alreadyImported(conversation.start, conversation.lines, stored))
            continue;
        for (const OlderLine &line : qAsConst(conversation.lines))
            held += line.message.size() * qint64(sizeof(QChar));
        if (held > HeldLinesLimit) {
            conversation.lines = QVector<OlderLine>();
            conversation.readAgain = true;
        }
        fresh.append(std::move(conversation));
    }
    if (fresh.isEmpty())
        return true;

    CHistoryWriter writer;
    writer.setJid(partner);
    for (const Conversation &conversation : qAsConst(fresh)) {
        if (isStopped())
            return false;
        writer.startNewConversation(conversation.start);
        bool written = false;
        if (conversation.readAgain) {
            if (!formatFile(conversation.fileName, &writer, &written))
                return false;
        } else {
            written = writeConversation(conversation.lines, &writer);
        }
        ++*(written ? imported : failed);
    }
    return true;
}

bool CHistoryImportThread::alreadyImported(const QDateTime &start, const QVector<OlderLine> &lines,
                                           const QSet<QString> &stored)
{
    const QString name = QString::number(ChatHistoryFile::recordTime(start));
    if (m_storedFolder.isEmpty() || !stored.contains(name))
        return false;
    QFile file(m_storedFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (lines.isEmpty())
        return true;
    QList<HistoryRecord> records;
    CHistoryRecordDecoder decoder(&file);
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
    for (int at = 0; at + lines.size() <= records.size(); ++at) {
        int i = 0;
        while (i < lines.size() && same(lines.at(i), records.at(at + i)))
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
    qDebug().nospace() << Z_FUNC << ": before CZirko::storageLocation(CZirko::JabberHistoryLocation)";

    m_runHistory = CZirko::location(CZirko::ChatHistoryLocation);
    // One partner at a time: its older files are compared with its stored
    // conversations as they were before the run, then the new ones written.
    int imported = 0;
    int failed = 0;
    if (QFileInfo(location).isDir()) {
        const QDir rootDir(location);
        for (const QByteArray &name : folderNames(location)) {
            // A name that is no UTF-8, or that could leave the history
            // folder, is never written under.
            const QString partner = QString::fromUtf8(name);
            if (partner.toUtf8() != name || !isHistoryJid(partner)) {
                qWarning().noquote().nospace() << Z_FUNC << ": skipping the folder " << rootDir.filePath(partner)
                                               << ": its name is no usable jid";
                continue;
            }
            if (!importPartner(QDir(rootDir.filePath(partner)), partner, &imported, &failed)) {
                qDebug().nospace() << Z_FUNC << ": at [6] stopped after " << imported << " conversations";
                return;
            }
        }
    }
    // What could not be written stays in the older history; the next run
    // tries it again.
    if (failed > 0)
        qWarning().nospace() << Z_FUNC << ": at [5] " << failed << " of " << failed + imported
                             << " conversations could not be written to the history";
    if (imported > 0)
        qDebug().nospace() << Z_FUNC << ": at [3] imported " << imported << " conversations";
    else if (failed == 0)
        qDebug().nospace() << Z_FUNC << ": at [4] no new history found, return";
    stop();
}
