#ifndef CHISTORYWRITER_H
#define CHISTORYWRITER_H

#include <QDateTime>
#include <QObject>
#include <QScopedPointer>

#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/messagetype.h"

class CHistoryWriterPrivate;

// Writes one partner's conversations to the chat history: one folder per
// partner (named by the bare jid), one file per conversation (named by its
// start in seconds since 1970), one record per message, each flushed at
// once. Used on one thread only; readers open the files on their own.
//
// Order of use: setJid(), then startNewConversation() before the first
// message, then writeMessage() for every message shown.
class CHistoryWriter : public QObject
{
    Q_OBJECT
public:
    explicit CHistoryWriter(QObject *parent = nullptr);
    ~CHistoryWriter() override;

    // The jid last given to setJid(), usable as a folder name or not.
    QString jid() const;
    bool isOpen() const;

public slots:
    // A jid that is no bare "node@domain" (see isHistoryJid) is kept for
    // jid() but writes nothing.
    void setJid(const QString &jid);
    // Opens the conversation file named by start. A file of that name (a
    // conversation started in the same second) is continued, never emptied.
    void startNewConversation(const QDateTime &start);
    void startNewConversation();
    void writeMessage(const QString &message, const QDateTime &dateTime, MessageType type);
    // The records of all messages in one write, as an import adds them;
    // false when they did not reach the file.
    bool writeMessages(const QVector<HistoryMessage> &messages);

private:
    QScopedPointer<CHistoryWriterPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CHistoryWriter)
    Q_DISABLE_COPY(CHistoryWriter)
};

#endif // CHISTORYWRITER_H
