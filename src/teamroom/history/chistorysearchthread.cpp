#include "chistorysearchthread.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/czirko.h"
#include "core/regularfile.h"
#include "core/trace.h"
#include "shared/cdefaulthighlighter.h"
#include "teamroom/history/chistoryrecorddecoder.h"
#include "teamroom/history/jidhistorypath.h"

namespace {
// Messages are searched whole up to this size (a longer one up to it): a
// word at the end of a very long message is still found, and memory stays
// near twice the message.
const quint32 SearchTextBytes = 256u * 1024u * 1024u;
// Files up to this size are read whole into memory.
const qint64 WholeFileBytes = 4 * 1024 * 1024;
} // namespace

CHistorySearchThread::CHistorySearchThread(QObject *parent)
    : CSoftThread(parent)
{
}

CHistorySearchThread::~CHistorySearchThread()
{
    stop();
    wait();
}

QList<HistorySearchData> CHistorySearchThread::result() const
{
    QMutexLocker locker(&m_mutex);
    return m_hits;
}

QString CHistorySearchThread::pattern() const
{
    QMutexLocker locker(&m_mutex);
    return m_pattern;
}

QTextDocument::FindFlags CHistorySearchThread::findFlags() const
{
    QMutexLocker locker(&m_mutex);
    return m_flags;
}

void CHistorySearchThread::setFindFlags(QTextDocument::FindFlags flags)
{
    QMutexLocker locker(&m_mutex);
    m_flags = flags;
}

void CHistorySearchThread::setJid(const QString &jid)
{
    QMutexLocker locker(&m_mutex);
    m_jid = jid;
}

void CHistorySearchThread::setPattern(const QString &pattern)
{
    QMutexLocker locker(&m_mutex);
    // Whole words are applied when a run begins.
    m_patternCase = m_flags & QTextDocument::FindCaseSensitively;
    m_pattern = pattern;
}

void CHistorySearchThread::run()
{
    QString pattern;
    QTextDocument::FindFlags flags;
    QString jid;
    {
        QMutexLocker locker(&m_mutex);
        pattern = m_pattern;
        flags = m_patternCase | (m_flags & QTextDocument::FindWholeWords);
        jid = m_jid;
    }
    if (pattern.trimmed().isEmpty()) {
        qWarning() << "CHistorySeatchThread: pattern is empty!";
        return;
    }
    const LiteralSearch search(pattern, flags);
    {
        QMutexLocker locker(&m_mutex);
        m_hits.clear();
    }

    qDebug() << Z_FUNC << ": before CZirko::storageLocation(CZirko::JabberHistoryLocation)";
    QStringList files;
    if (jid.isEmpty()) {
        const QString root = CZirko::location(CZirko::ChatHistoryLocation);
        const QDir rootDir(root);
        const QStringList partners = root.isEmpty() ? QStringList()
                                                    : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &partner : partners) {
            const QDir dir(rootDir.filePath(partner));
            const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
            for (const QString &name : names)
                files.append(dir.filePath(name));
        }
    } else {
        const QString folder = jidHistoryPath(jid);
        if (!folder.isEmpty()) {
            const QDir dir(folder);
            const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
            for (const QString &name : names)
                files.append(dir.filePath(name));
        }
    }

    const int count = files.size();
    for (int i = 0; i < count; ++i) {
        if (isStopped())
            return;
        emit progress(int(qint64(i) * 100 / count));
        searchFile(files.at(i), search);
    }
}

void CHistorySearchThread::searchFile(const QString &fileName, const LiteralSearch &search)
{
    // A conversation file is mostly small and is read whole at once; a large
    // one (or one the quick read fails on) through the file.
    QByteArray bytes;
    QBuffer memory(&bytes);
    QFile file(fileName);
    QIODevice *device = &memory;
    QString problem;
    if (readWholeFile(fileName, WholeFileBytes, &bytes)) {
        memory.open(QIODevice::ReadOnly);
    } else if (openRegularFile(&file, &problem, QIODevice::Unbuffered)) { // the decoder keeps its own buffer
        device = &file;
    } else {
        qWarning().noquote().nospace() << "CHistorySearchThread: can't open file " << fileName << " for read: "
                                       << problem;
        return;
    }
    CHistoryRecordDecoder decoder(device);
    decoder.setMaxTextBytes(SearchTextBytes);
    HistoryRecord record;
    for (;;) {
        if (isStopped())
            return;
        const qint64 at = decoder.position();
        switch (decoder.next(&record)) {
        case CHistoryRecordDecoder::AtEnd:
            return;
        case CHistoryRecordDecoder::Truncated:
            qWarning().noquote().nospace() << "CHistorySearchThread: file " << fileName
                                           << " ends inside the record at byte " << at
                                           << "; the records before it are searched";
            return;
        case CHistoryRecordDecoder::ReadFailed:
            qWarning().noquote().nospace() << "CHistorySearchThread: can't read file " << fileName << ": "
                                           << decoder.errorString();
            return;
        case CHistoryRecordDecoder::CorruptMessage:
            qWarning() << "CHistorySearchThread: read error";
            continue;
        case CHistoryRecordDecoder::Record:
            break;
        }
        if (search.indexIn(record.message) < 0)
            continue;
        const QFileInfo info(fileName);
        bool ok = false;
        const uint seconds = info.baseName().toUInt(&ok);
        if (!ok) {
            qWarning().noquote().nospace() << "CHistorySearchThread: error while parse timestamp,file: " << fileName;
            continue;
        }
        HistorySearchData hit{info.absoluteFilePath(), QDateTime::fromSecsSinceEpoch(seconds),
                              info.absoluteDir().dirName()};
        QMutexLocker locker(&m_mutex);
        m_hits.append(hit);
        return;
    }
}
