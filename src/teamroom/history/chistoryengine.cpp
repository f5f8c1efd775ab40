#include "chistoryengine.h"

#include <QFile>

#include "account/cuserdata.h"
#include "core/czirko.h"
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

QString CHistoryEngine::html() const
{
    QMutexLocker locker(&m_mutex);
    return m_html;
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
        settings = {m_fileNames, m_mode, m_dateTimeFormat, m_interlocutorUserName};
    }
    if (settings.dateTimeFormat.isEmpty())
        qWarning() << "CHistoryEngine: datetime format is empty";

    QString html;
    int records = 0;
    for (const QString &fileName : qAsConst(settings.fileNames)) {
        if (!renderFile(fileName, settings, &html, &records))
            break;
    }
    // The text ends in an empty line, after the last line end.
    if (!html.isEmpty())
        html += historyParagraph(QString());
    QMutexLocker locker(&m_mutex);
    m_html = html;
    ++m_finishedRuns;
}

bool CHistoryEngine::renderFile(const QString &fileName, const RunSettings &settings, QString *html, int *records)
{
    if (fileName.isEmpty()) {
        qWarning() << "CHistoryEngine: file name is empty!";
        return true;
    }
    QFile file(fileName);
    if (!file.exists()) {
        qWarning().noquote().nospace() << "CHistoryEngine: file " << fileName << " is not exists";
        return true;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qWarning().noquote().nospace() << "CHistoryEngine: can't open file " << fileName << " for read";
        return true;
    }
    if (settings.interlocutorUserName.isEmpty())
        qWarning() << "CHIstoryEngine: interlocutor user name is empty!";
    qDebug() << Z_FUNC << ": before CUserData::userName();";
    const QString userName = CUserData::userName();
    const bool recent = settings.mode == RecentMode;

    CHistoryRecordDecoder decoder(&file);
    HistoryTimeText timeText(settings.dateTimeFormat);
    HistoryRecord record;
    for (;;) {
        if (isStopped())
            return false;
        const qint64 at = decoder.position();
        switch (decoder.next(&record)) {
        case CHistoryRecordDecoder::AtEnd:
            return true;
        case CHistoryRecordDecoder::Truncated:
            qWarning().noquote().nospace() << "CHistoryEngine: file " << fileName << " ends inside the record at byte "
                                           << at << "; the records before it are shown";
            return true;
        case CHistoryRecordDecoder::ReadFailed:
            qWarning().noquote().nospace() << "CHistoryEngine: can't read file " << fileName << ": "
                                           << decoder.errorString();
            return true;
        case CHistoryRecordDecoder::CorruptMessage:
            qWarning() << "CHistoryEngine: read error";
            emit recordRead(++*records);
            continue;
        case CHistoryRecordDecoder::Record:
            break;
        }
        if (record.firstSeparator != historySeparator || record.secondSeparator != historySeparator) {
            qWarning().noquote().nospace() << "CHistoryEngine: bad file format,firstSeparator == '"
                                           << record.firstSeparator << "' secondSeparator == '"
                                           << record.secondSeparator << "'";
            return true;
        }
        if (record.messageCut)
            qWarning().noquote().nospace() << "CHistoryEngine: the message of " << record.messageBytes
                                           << " bytes at byte " << at << " of file " << fileName
                                           << " is shown cut at " << CHistoryRecordDecoder::MaxTextBytes << " bytes";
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
        if (!line.isEmpty() || !html->isEmpty())
            *html += historyParagraph(line);
        emit recordRead(++*records);
    }
}
