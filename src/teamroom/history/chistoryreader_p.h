#ifndef CHISTORYREADER_P_H
#define CHISTORYREADER_P_H

#include <QDateTime>
#include <QFileInfoList>

#include "teamroom/history/chistoryengine.h"
#include "teamroom/history/chistoryreader.h"

class CHistoryReaderPrivate
{
    Q_DECLARE_PUBLIC(CHistoryReader)
public:
    explicit CHistoryReaderPrivate(CHistoryReader *q);
    ~CHistoryReaderPrivate();

    // The conversation files of the partner's folder, most recently
    // modified first; empty when there is no usable folder.
    QFileInfoList conversationFiles(const QString &jid) const;
    // Stops a run in progress, then renders the files.
    void start(const QStringList &fileNames, int mode, const QString &interlocutorUserName);

    void _q_handleEngineFinished();

    CHistoryReader *q_ptr;
    CHistoryEngine *engine;
    QDateTime lastConversationDateTime;
    quint64 startedRuns = 0;
    quint64 deliveredRuns = 0;
};

#endif // CHISTORYREADER_P_H
