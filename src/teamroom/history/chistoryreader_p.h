#ifndef CHISTORYREADER_P_H
#define CHISTORYREADER_P_H

#include <QDateTime>
#include <QFileInfoList>
#include <QVector>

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
    // Every load starts here, also one that finds nothing to render: the
    // run before it is stopped and its text, even one already on its way,
    // is never delivered.
    void disownRuns();
    // A new load forgets the pages of the one before.
    void forgetPages();
    // Stops a run in progress, then renders the files: a new load.
    void load(const QStringList &fileNames, int mode, const QString &interlocutorUserName,
              CHistoryEngine::Extent extent);
    // Another page of the files loaded last.
    void loadPage(const HistoryPosition &from);
    bool isLoading() const { return startedRuns != deliveredRuns; }
    // Stops a run in progress and starts the next.
    void run(CHistoryEngine::Extent extent, const HistoryPosition &from);

    void _q_handleEngineFinished();

    CHistoryReader *q_ptr;
    CHistoryEngine *engine;
    QDateTime lastConversationDateTime;
    quint64 startedRuns = 0;
    quint64 deliveredRuns = 0;
    // What the last load asked for, its page delivered last, and the starts
    // of the pages before that page.
    QStringList fileNames;
    int mode = CHistoryEngine::HistoryMode;
    QString interlocutorUserName;
    HistoryPage page;
    QVector<HistoryPosition> earlierStarts;
};

#endif // CHISTORYREADER_P_H
