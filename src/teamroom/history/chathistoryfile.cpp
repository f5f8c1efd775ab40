#include "chathistoryfile.h"

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
const int RecordRoom = 1024;
}

ChatHistoryFile::ChatHistoryFile(const QString &fileName, QIODevice::OpenMode mode)
    : m_stream(&m_record)
{
    m_stream.setVersion(CZirko::dataStreamVersion());
    // Kept between records: a record is built without a new allocation.
    m_record.buffer().reserve(RecordRoom);
    m_record.open(QIODevice::WriteOnly);
    setFileName(fileName, mode);
}

ChatHistoryFile::~ChatHistoryFile() = default;

void ChatHistoryFile::setFileName(const QString &fileName, QIODevice::OpenMode mode)
{
    if (fileName.isEmpty()) {
        qDebug() << Z_FUNC << ": file name is empty";
        return;
    }
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(fileName);
    m_fileName = fileName; // a file opened from its descriptor has no name of its own
    m_writeErrorLogged = false;
    // Every record goes to the file in one write of its own.
    if (mode & QIODevice::NewOnly) {
        openNew(fileName, mode);
        return;
    }
    if (!m_file.open(mode | QIODevice::Unbuffered)) {
        qDebug().nospace() << Z_FUNC << ": could not open file " << qUtf8Printable(fileName) << " "
                           << qUtf8Printable(m_file.errorString());
        return;
    }
    m_end = m_file.size();
}

void ChatHistoryFile::openNew(const QString &fileName, QIODevice::OpenMode mode)
{
    // Made with a plain open: Qt's own asks twice more about the file, and
    // a new file is the common case of the history import.
    int flags = O_CREAT | O_EXCL | O_CLOEXEC | (mode & QIODevice::ReadOnly ? O_RDWR : O_WRONLY);
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    int fd;
    do {
        fd = ::open(QFile::encodeName(fileName).constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A new file's name that is taken is the caller's to handle.
        if (errno != EEXIST)
            qDebug().nospace() << Z_FUNC << ": could not open file " << qUtf8Printable(fileName) << " "
                               << strerror(errno);
        return;
    }
    if (!m_file.open(fd, (mode & ~QIODevice::NewOnly) | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        qDebug().nospace() << Z_FUNC << ": could not open file " << qUtf8Printable(fileName) << " "
                           << qUtf8Printable(m_file.errorString());
        return;
    }
    m_end = 0;
}

void ChatHistoryFile::append(const QString &message, const QDateTime &dateTime, MessageType type)
{
    if (!m_file.isOpen())
        return;
    m_record.buffer().resize(0); // keeps the reserved room, unlike clear()
    m_record.seek(0);
    encode(message, dateTime, type);
    writeRecords();
}

bool ChatHistoryFile::append(const QVector<HistoryMessage> &messages)
{
    if (!m_file.isOpen())
        return false;
    if (messages.isEmpty())
        return true;
    m_record.buffer().resize(0);
    m_record.seek(0);
    for (const HistoryMessage &m : messages)
        encode(m.message, m.dateTime, m.type);
    const bool written = writeRecords();
    // A long conversation leaves no large buffer behind.
    if (m_record.buffer().capacity() > RecordRoom * 64) {
        m_record.buffer() = QByteArray();
        m_record.buffer().reserve(RecordRoom);
        m_record.seek(0);
    }
    return written;
}

void ChatHistoryFile::encode(const QString &message, const QDateTime &dateTime, MessageType type)
{
    const QChar direction = type == MessageType::Incoming ? incomingMark : outgoingMark;
    m_stream << m_recordTime.seconds(dateTime) << historySeparator << direction << historySeparator << message
             << recordUserName();
}

bool ChatHistoryFile::writeRecords()
{
    const QByteArray &bytes = m_record.data();
    errno = 0;
    const qint64 written = m_file.write(bytes);
    const int writeError = errno; // a short write leaves the file's error unset
    if (written == bytes.size() && m_file.flush()) {
        m_end += bytes.size();
        return true;
    }
    reportWriteError(writeError);
    // What part of the records reached the file would hide every later one
    // from the readers.
    m_file.unsetError();
    if (m_file.size() > m_end && !m_file.resize(m_end))
        qWarning().noquote() << "ChatHistoryFile: can't cut a partial record from" << m_fileName << "-"
                             << m_file.errorString();
    return false;
}

void ChatHistoryFile::close()
{
    m_file.close();
}

bool ChatHistoryFile::isOpen() const
{
    return m_file.isOpen();
}

QString ChatHistoryFile::fileName() const
{
    return m_fileName;
}

quint32 ChatHistoryFile::recordTime(const QDateTime &dateTime)
{
    const quint32 invalid = 4294967295u;
    if (!dateTime.isValid())
        return invalid;
    const qint64 seconds = dateTime.toSecsSinceEpoch();
    return seconds < 0 || seconds >= qint64(invalid) ? invalid : quint32(seconds);
}

QString ChatHistoryFile::recordUserName()
{
    const quint64 revision = ConfigV2::revision();
    if (revision != m_userNameRevision) {
        m_userName = CUserData::userName();
        if (m_userName.isEmpty())
            m_userName = CUserData::jid();
        m_userNameRevision = revision;
    }
    return m_userName;
}

void ChatHistoryFile::reportWriteError(int systemError)
{
    if (m_writeErrorLogged)
        return;
    m_writeErrorLogged = true;
    const QString reason = m_file.error() != QFileDevice::NoError || !systemError
                               ? m_file.errorString()
                               : QString::fromLocal8Bit(strerror(systemError));
    qWarning().noquote() << "ChatHistoryFile: can't write to" << m_fileName << "-" << reason;
}
