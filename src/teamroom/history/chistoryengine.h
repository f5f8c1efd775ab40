#ifndef CHISTORYENGINE_H
#define CHISTORYENGINE_H

#include <QMutex>
#include <QStringList>

#include "core/csoftthread.h"

#include "teamroom/history/historypage.h"

// Renders conversation files to HTML on a thread of its own: every record
// becomes one paragraph (the message formatters' recent or history kinds),
// and an empty paragraph ends the text. Bad records are logged and skipped; a file is read up
// to a record with wrong separators or a cut end. A run renders all records
// of its files, or one page of them (HistoryPage): the page from a given
// record on, or the last page, found by walking the files from their start
// without decoding texts, so that it starts where a record starts.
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

    // What a run renders: every record of its files (at first), the page
    // that starts at a record, or the last page of its files.
    enum Extent { AllRecords, PageFrom, LastPage };

    CHistoryEngine();
    ~CHistoryEngine() override;

    void setMode(int mode);
    // from: where the page starts, for PageFrom (a position a page of an
    // earlier run of the same files gave).
    void setExtent(Extent extent, const HistoryPosition &from = HistoryPosition());
    QString html() const;
    // What the last run rendered: its first record, where it stopped, and
    // whether records come before or after that.
    HistoryPage page() const;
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
        Extent extent;
        HistoryPosition from;
    };
    // A run's text so far, and its page.
    struct Rendering
    {
        QString html;
        int records = 0; // read since the run began
        int lines = 0;   // records on the page
        qint64 bytes = 0; // their stored bytes
        HistoryPage page;
    };
    enum FileEnd { FileDone, PageFull, Stopped };

    // Sets the page's start and earlier; false when the run was stopped.
    bool findLastPage(const QStringList &fileNames, HistoryPage *page) const;
    FileEnd renderFile(int index, qint64 offset, const RunSettings &settings, Rendering *rendering);

    mutable QMutex m_mutex;
    QStringList m_fileNames;
    QString m_html;
    QString m_dateTimeFormat;
    QString m_interlocutorUserName;
    int m_mode = HistoryMode;
    Extent m_extent = AllRecords;
    HistoryPosition m_from;
    HistoryPage m_page;
    quint64 m_finishedRuns = 0;
};

#endif // CHISTORYENGINE_H
