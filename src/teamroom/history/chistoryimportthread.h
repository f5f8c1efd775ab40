#ifndef CHISTORYIMPORTTHREAD_H
#define CHISTORYIMPORTTHREAD_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QVector>

#include "core/csoftthread.h"

#include "teamroom/history/cfilenamedate1.h"

class CHistoryWriter;
class QDir;

// Copies the older client's chat history into this client's history: a
// folder with one folder per partner jid, one text file per conversation,
// one "time:direction:unused:message" line per message. Every run compares
// both histories again: a conversation whose partner, start second and
// messages the history already holds is skipped, anything else is appended
// through the history writer (never over a stored conversation). stop() ends
// a run before its next file or line, also when it comes before the run has
// begun.
class CHistoryImportThread : public CSoftThread
{
    Q_OBJECT
public:
    // One message line of an older conversation file.
    struct OlderLine
    {
        quint32 time = 0;
        bool outgoing = false;
        QString message;
    };

    // Lines are read with this limit: a longer one goes on as the next line.
    static constexpr qint64 LineLimit = 66560;

    explicit CHistoryImportThread(QObject *parent = nullptr);
    ~CHistoryImportThread() override;

    QString location() const;

    // Copies the messages of one older file to the writer's open
    // conversation; false when the run was stopped. written tells whether
    // the messages reached the history.
    bool formatFile(const QString &fileName, CHistoryWriter *writer, bool *written = nullptr);
    // Fills the partner (the folder holding the file) and the start of an
    // older conversation (the time before the first ':' of its first line,
    // else the time of its first message line), or, for a file of this
    // client's history, the start its name gives.
    void compute_timestamp(CFilenameDate1 &item);

    // One line as read (its end included); false for a line without three
    // ':'.
    static bool parseLine(const QByteArray &line, OlderLine *parsed);

public slots:
    void setLocation(const QString &location);

protected:
    void run() override;

private:
    // Imports the conversation files of one partner folder, counting those
    // copied and those that could not be written; false when the run was
    // stopped.
    bool importPartner(const QDir &dir, const QString &partner, int *imported, int *failed);
    // Whether the history already holds the older conversation: its lines,
    // in order, inside the stored conversation of its start (stored: the
    // names in the partner's stored folder).
    bool alreadyImported(const QDateTime &start, const QVector<OlderLine> &lines, const QSet<QString> &stored);

    QString m_location;
    // Looked up once per run and once per partner, not once per file.
    QString m_runHistory;
    QString m_storedFolder;
    mutable QMutex m_mutex;
};

#endif // CHISTORYIMPORTTHREAD_H
