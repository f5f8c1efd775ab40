#ifndef CHISTORYSEARCHTHREAD_H
#define CHISTORYSEARCHTHREAD_H

#include <QList>
#include <QMutex>
#include <QTextDocument>

#include "core/csoftthread.h"
#include "shared/cdefaulthighlighter.h"

#include "teamroom/history/historysearchdata.h"

// Searches the stored message texts of every partner (or of one) for a
// literal pattern, by the rule of the painted matches (LiteralSearch), and
// collects one hit per conversation file. Only regular files are read. Set the flags,
// the jid and the pattern (in this order: the pattern takes its letter case
// from the flags), start, and read result() after finished(). stop() ends a
// run before its next file or record, also when it comes before the run has
// begun.
class CHistorySearchThread : public CSoftThread
{
    Q_OBJECT
public:
    explicit CHistorySearchThread(QObject *parent = nullptr);
    ~CHistorySearchThread() override;

    QList<HistorySearchData> result() const;
    QString pattern() const;
    QTextDocument::FindFlags findFlags() const;

public slots:
    void setFindFlags(QTextDocument::FindFlags flags);
    void setJid(const QString &jid);
    void setPattern(const QString &pattern);

signals:
    // The share of the files searched so far, in percent, before each file.
    void progress(int percent);

protected:
    void run() override;

private:
    // Whether the file holds a match; stops at the first hit.
    void searchFile(const QString &fileName, const LiteralSearch &search);

    mutable QMutex m_mutex;
    QTextDocument::FindFlags m_flags;
    QString m_jid;
    QString m_pattern;
    // The letter case as the flags gave it when the pattern was set.
    QTextDocument::FindFlags m_patternCase;
    QList<HistorySearchData> m_hits;
};

#endif // CHISTORYSEARCHTHREAD_H
