#ifndef CHISTORYENGINE_H
#define CHISTORYENGINE_H

#include <QMutex>
#include <QStringList>

#include "core/csoftthread.h"

// Renders conversation files to HTML on a thread of its own: every record
// becomes one paragraph (the message formatters' recent or history kinds),
// and an empty paragraph ends the text. Bad records are logged and skipped; a file is read up
// to a record with wrong separators or a cut end.
//
// The engine moves itself to its own thread, which runs no event loop: its
// slots are called directly (they only store values under the mutex). Each
// run takes its files, mode, time format and partner name at its start, so
// a setter called meanwhile applies to the next run only. The text of a run
// is read with html() after finished(). stop() ends a run before its next
// record, also when it comes before the run has begun.
class CHistoryEngine : public CSoftThread
{
    Q_OBJECT
public:
    enum Mode {
        RecentMode = 0, // the last conversation in a conversation window
        HistoryMode = 1 // the history window
    };

    CHistoryEngine();
    ~CHistoryEngine() override;

    void setMode(int mode);
    QString html() const;
    // How many runs have ended (their text is the one html() gives).
    quint64 finishedRuns() const;

public slots:
    void setFileName(const QString &fileName);
    void setFileNames(const QStringList &fileNames);
    void setInterlocutorUserName(const QString &name);
    void setDateTimeFormat(const QString &format);

signals:
    // After each record of a run (count since the run began), on the
    // engine's thread.
    void recordRead(int count);

protected:
    void run() override;

private:
    struct RunSettings
    {
        QStringList fileNames;
        int mode;
        QString dateTimeFormat;
        QString interlocutorUserName;
    };

    // False when the run was stopped.
    bool renderFile(const QString &fileName, const RunSettings &settings, QString *html, int *records);

    mutable QMutex m_mutex;
    QStringList m_fileNames;
    QString m_html;
    QString m_dateTimeFormat;
    QString m_interlocutorUserName;
    int m_mode = HistoryMode;
    quint64 m_finishedRuns = 0;
};

#endif // CHISTORYENGINE_H
