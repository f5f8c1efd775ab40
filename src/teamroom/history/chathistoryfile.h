#ifndef CHATHISTORYFILE_H
#define CHATHISTORYFILE_H

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QVector>

#include "teamroom/history/historytimetext.h"
#include "teamroom/history/messagetype.h"

// The characters of a history record, each stored as one 16-bit character.
constexpr QChar historySeparator{u':'};
constexpr QChar incomingMark{u'<'};
constexpr QChar outgoingMark{u'>'};

// One message as handed to the history writer.
struct HistoryMessage
{
    QString message;
    QDateTime dateTime;
    MessageType type = MessageType::Incoming;
};

// One conversation file of the chat history, appended one record at a time:
// seconds since 1970 (unsigned 32-bit), ':', '<' or '>', ':', the message and
// the signed-in user's name, in a data stream of version 11.
//
// A record is built in memory and reaches the file in one unbuffered write,
// so a reader that opens the file at any moment sees whole records (and at
// most the tail of the one being written). A failed write is logged once per
// file and its partial bytes are cut off again, so later records stay
// readable.
class ChatHistoryFile
{
public:
    explicit ChatHistoryFile(const QString &fileName = QString(), QIODevice::OpenMode mode = QIODevice::NotOpen);
    ~ChatHistoryFile();

    // Closes the open file and opens fileName with mode; an empty name
    // changes nothing.
    void setFileName(const QString &fileName, QIODevice::OpenMode mode);
    // Writes one record; nothing while no file is open.
    void append(const QString &message, const QDateTime &dateTime, MessageType type);
    // Writes the records of all messages, in order, in one write: a reader
    // sees each of them whole, as with append(). False when they did not
    // reach the file (none open, or the write failed).
    bool append(const QVector<HistoryMessage> &messages);
    void close();
    bool isOpen() const;
    QString fileName() const;

    // The record's time field: seconds since 1970 in UTC, 4294967295 for an
    // invalid date-time or one outside the 32-bit range.
    static quint32 recordTime(const QDateTime &dateTime);
private:
    // The name written in every record: the user's name, else the own jid;
    // read again only when the settings have changed.
    QString recordUserName();

    // Adds one record to the bytes of the next write.
    void encode(const QString &message, const QDateTime &dateTime, MessageType type);
    // Writes the encoded records; cuts a partial write off again. False when
    // they did not all reach the file.
    bool writeRecords();
    void reportWriteError(int systemError);
    // Opens fileName as a file that must not exist yet.
    void openNew(const QString &fileName, QIODevice::OpenMode mode);

    QFile m_file;
    QString m_fileName;
    QBuffer m_record;
    QDataStream m_stream;
    LocalRecordTime m_recordTime;
    QString m_userName;
    quint64 m_userNameRevision = ~quint64(0);
    qint64 m_end = 0; // where the last whole record ends
    bool m_writeErrorLogged = false;

    Q_DISABLE_COPY(ChatHistoryFile)
};

#endif // CHATHISTORYFILE_H
