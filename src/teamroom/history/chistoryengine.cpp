#include "chistoryengine.h"

#include <QFile>

#include <deque>

#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/regularfile.h"
#include "core/trace.h"
#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/chistoryrecorddecoder.h"
#include "teamroom/history/historytimetext.h"
#include "teamroom/history/messageformat.h"

CHistoryEngine::CHistoryEngine()
    : CSoftThread(nullptr)
{
    moveToThread(this);
}

CHistoryEngine::~CHistoryEngine()
{
    stop();
    wait();
}

void CHistoryEngine::setMode(int mode)
{
    QMutexLocker locker(&m_mutex);
    m_mode = mode;
}

void CHistoryEngine::setExtent(Extent extent, const HistoryPosition &from)
{
    QMutexLocker locker(&m_mutex);
    m_extent = extent;
    m_from = from;
}

QString CHistoryEngine::html() const
{
    QMutexLocker locker(&m_mutex);
    return m_html;
}

HistoryPage CHistoryEngine::page() const
{
    QMutexLocker locker(&m_mutex);
    return m_page;
}

quint64 CHistoryEngine::finishedRuns() const
{
    QMutexLocker locker(&m_mutex);
    return m_finishedRuns;
}

void CHistoryEngine::setFileName(const QString &fileName)
{
    QMutexLocker locker(&m_mutex);
    m_fileNames = QStringList{fileName};
}

void CHistoryEngine::setFileNames(const QStringList &fileNames)
{
    QMutexLocker locker(&m_mutex);
    m_fileNames = fileNames;
}

void CHistoryEngine::setInterlocutorUserName(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    m_interlocutorUserName = name;
}

void CHistoryEngine::setDateTimeFormat(const QString &format)
{
    QMutexLocker locker(&m_mutex);
    m_dateTimeFormat = format;
}

void CHistoryEngine::run()
{
    RunSettings settings;
    {
        QMutexLocker locker(&m_mutex);
        m_html.clear();
        m_page = HistoryPage();
        settings = {m_fileNames, m_mode, m_dateTimeFormat, m_interlocutorUserName, m_extent, m_from};
    }
    if (settings.dateTimeFormat.isEmpty())
        qWarning() << "CHistoryEngine: datetime format is empty";

    Rendering rendering;
    if (settings.extent == PageFrom) {
        rendering.page.start = settings.from;
        rendering.page.earlier = settings.from != HistoryPosition();
    }
    bool going = settings.extent != LastPage || findLastPage(settings.fileNames, &rendering.page);
    const HistoryPosition start = rendering.page.start;
    for (int index = start.file; going && index < settings.fileNames.size(); ++index)
        going = renderFile(index, index == start.file ? start.offset : 0, settings, &rendering) == FileDone;
    if (going)
        rendering.page.end = {int(settings.fileNames.size()), 0};
    // The text ends in an empty line, after the last line end.
    if (!rendering.html.isEmpty())
        rendering.html += historyParagraph(QString());
    QMutexLocker locker(&m_mutex);
    m_html = rendering.html;
    m_page = rendering.page;
    ++m_finishedRuns;
}

// Walks every record of the files from their start, as the rendering reads
// them but without their texts, keeping the starts of the last records that
// fill a page.
bool CHistoryEngine::findLastPage(const QStringList &fileNames, HistoryPage *page) const
{
    struct Step
    {
        HistoryPosition at;
        qint64 bytes;
    };
    std::deque<Step> kept;
    qint64 keptBytes = 0;
    for (int index = 0; index < fileNames.size(); ++index) {
        QFile file(fileNames.at(index));
        QString problem;
        if (fileNames.at(index).isEmpty() || !openRegularFile(&file, &problem, QIODevice::Unbuffered))
            continue; // the rendering tells of it
        CHistoryRecordDecoder decoder(&file);
        decoder.setDecodeTexts(false);
        HistoryRecord record;
        for (;;) {
            if (isStopped())
                return false;
            const qint64 at = decoder.position();
            const CHistoryRecordDecoder::Status status = decoder.next(&record);
            if (status != CHistoryRecordDecoder::Record && status != CHistoryRecordDecoder::CorruptMessage)
                break;
            if (status == CHistoryRecordDecoder::Record
                && (record.firstSeparator != historySeparator || record.secondSeparator != historySeparator))
                break;
            kept.push_back({{index, at}, decoder.position() - at});
            keptBytes += kept.back().bytes;
            while (int(kept.size()) > HistoryPage::MaxLines || (kept.size() > 1 && keptBytes > HistoryPage::MaxBytes)) {
                keptBytes -= kept.front().bytes;
                kept.pop_front();
                page->earlier = true;
            }
        }
    }
    if (!kept.empty())
        page->start = kept.front().at;
    return true;
}

CHistoryEngine::FileEnd CHistoryEngine::renderFile(int index, qint64 offset, const RunSettings &settings,
                                                   Rendering *rendering)
{
    const QString &fileName = settings.fileNames.at(index);
    if (fileName.isEmpty()) {
        qWarning() << "CHistoryEngine: file name is empty!";
        return FileDone;
    }
    QFile file(fileName);
    if (!file.exists()) {
        qWarning().noquote().nospace() << "CHistoryEngine: file " << fileName << " is not exists";
        return FileDone;
    }
    // Only a regular file: a FIFO's open would wait for ever, a device
    // such as /dev/zero never ends.
    QString problem;
    if (!openRegularFile(&file, &problem, QIODevice::Unbuffered)) {
        qWarning().noquote().nospace() << "CHistoryEngine: can't open file " << fileName << " for read: " << problem;
        return FileDone;
    }
    if (offset > 0 && !file.seek(offset)) {
        qWarning().noquote().nospace() << "CHistoryEngine: can't read file " << fileName << " from byte " << offset;
        return FileDone;
    }
    if (settings.interlocutorUserName.isEmpty())
        qWarning() << "CHIstoryEngine: interlocutor user name is empty!";
    qDebug() << Z_FUNC << ": before CUserData::userName();";
    // The user's own lines carry the account's name when no user name is
    // stored, as the live ones do; an empty name would leave the line's
    // placeholders in.
    const QString userName = CUserData::displayName();
    const bool recent = settings.mode == RecentMode;
    const bool paged = settings.extent != AllRecords;
    // A message is shown cut at the page's bound, or where the decoder cut it.
    const qint64 shownBytes = paged ? HistoryPage::MaxBytes : qint64(CHistoryRecordDecoder::MaxTextBytes);

    CHistoryRecordDecoder decoder(&file);
    HistoryTimeText timeText(settings.dateTimeFormat);
    HistoryRecord record;
    for (;;) {
        if (isStopped())
            return Stopped;
        const qint64 at = decoder.position();
        const CHistoryRecordDecoder::Status status = decoder.next(&record);
        switch (status) {
        case CHistoryRecordDecoder::AtEnd:
            return FileDone;
        case CHistoryRecordDecoder::Truncated:
            qWarning().noquote().nospace() << "CHistoryEngine: file " << fileName << " ends inside the record at byte "
                                           << at << "; the records before it are shown";
            return FileDone;
        case CHistoryRecordDecoder::ReadFailed:
            qWarning().noquote().nospace() << "CHistoryEngine: can't read file " << fileName << ": "
                                           << decoder.errorString();
            return FileDone;
        case CHistoryRecordDecoder::CorruptMessage:
        case CHistoryRecordDecoder::Record:
            break;
        }
        if (status == CHistoryRecordDecoder::Record
            && (record.firstSeparator != historySeparator || record.secondSeparator != historySeparator)) {
            qWarning().noquote().nospace() << "CHistoryEngine: bad file format,firstSeparator == '"
                                           << record.firstSeparator << "' secondSeparator == '"
                                           << record.secondSeparator << "'";
            return FileDone;
        }
        const qint64 bytes = decoder.position() - at;
        if (paged && rendering->lines > 0
            && (rendering->lines == HistoryPage::MaxLines || rendering->bytes + bytes > HistoryPage::MaxBytes)) {
            rendering->page.end = {index, at};
            rendering->page.later = true;
            return PageFull;
        }
        ++rendering->lines;
        rendering->bytes += bytes;
        if (status == CHistoryRecordDecoder::CorruptMessage) {
            qWarning() << "CHistoryEngine: read error";
            emit recordRead(++rendering->records);
            continue;
        }
        bool cut = record.messageCut;
        if (paged && record.message.size() > HistoryPage::MaxBytes / 2) {
            record.message.truncate(int(HistoryPage::MaxBytes / 2));
            if (record.message.at(record.message.size() - 1).isHighSurrogate())
                record.message.chop(1);
            record.message += QChar(0x2026);
            cut = true;
        }
        if (cut)
            qWarning().noquote().nospace() << "CHistoryEngine: the message of " << record.messageBytes
                                           << " bytes at byte " << at << " of file " << fileName
                                           << " is shown cut at " << shownBytes << " bytes";
        const QString time = settings.dateTimeFormat.isEmpty() ? QString() : timeText.text(record.time);
        QString line;
        if (record.direction == incomingMark) {
            line = recent ? formatRecentIncomingMessage(record.message, time, settings.interlocutorUserName)
                          : formatHistoryIncomingMessage(record.message, time, settings.interlocutorUserName);
        } else if (record.direction == outgoingMark) {
            line = recent ? formatRecentOutgoingMessage(record.message, time, userName)
                          : formatHistoryOutgoingMessage(record.message, time, userName);
        }
        // A record of another direction is an empty line, as the records
        // before it end in a line end.
        if (!line.isEmpty() || !rendering->html.isEmpty())
            rendering->html += historyParagraph(line);
        emit recordRead(++rendering->records);
    }
}
