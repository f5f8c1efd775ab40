#ifndef CHISTORYREADER_H
#define CHISTORYREADER_H

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QScopedPointer>

#include <functional>

class CHistoryReaderPrivate;

// Chooses the conversation files to show (the newest with a partner, those
// of one day, one given file), has the history engine render them on its
// thread and hands the HTML back with loadingFinished(). Only conversation
// files count: names that are a number of seconds since 1970.
//
// A new load stops a run still in progress and waits for it; only the text
// of the last load is delivered, once. A load that finds nothing to render
// delivers nothing: the run before it is disowned all the same.
//
// Each load delivers one page (HistoryPage): the newest conversation its
// last page, days and files their first; the pages after it, and back,
// come with loadLaterPage() and loadEarlierPage().
class CHistoryReader : public QObject
{
    Q_OBJECT
public:
    explicit CHistoryReader(QObject *parent = nullptr);
    ~CHistoryReader() override;

    // The start of the conversation the last loadLastConversation() chose;
    // null when none.
    QDateTime lastConversationDateTime() const;
    // Whether any partner folder of the user's history holds an entry.
    bool hasHistory() const;
    // Of the text delivered last: whether records come before it or after
    // it, and its page's number (1 for the page a load delivers).
    bool hasEarlierPage() const;
    bool hasLaterPage() const;
    int pageNumber() const;
    // Whether a load or a page is being rendered, its text not yet delivered.
    bool isLoading() const;

    // When a conversation file counts as made: its last status change
    // (every appended record moves it). Tests put in times of their own.
    using FileTime = std::function<QDateTime(const QFileInfo &)>;
    static void setCreationTimeSource(const FileTime &source);
    static QDateTime creationTime(const QFileInfo &file);

public slots:
    void loadLastConversation(const QString &jid, const QString &interlocutorUserName);
    // All conversations of the day (a null date: the day of the most
    // recently written one), newest first; returns the day used.
    QDate loadHistory(const QString &jid, const QString &interlocutorUserName, const QDate &date);
    void loadFile(const QString &fileName, const QString &interlocutorUserName);
    // The page after the one delivered last, or the one before it (back to
    // the first page a day or a file delivered); nothing while one loads.
    void loadLaterPage();
    void loadEarlierPage();
    // The days of date's month that have conversations, each once.
    QList<QDate> conversationsInThisMonth(const QString &jid, const QDate &date);
    void setDateTimeFormat(const QString &format);

signals:
    // The text of a finished run; never empty.
    void loadingFinished(const QString &html);

private:
    QScopedPointer<CHistoryReaderPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CHistoryReader)
    Q_DISABLE_COPY(CHistoryReader)
    Q_PRIVATE_SLOT(d_func(), void _q_handleEngineFinished())
};

#endif // CHISTORYREADER_H
