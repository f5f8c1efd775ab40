#include "chistorywriter.h"
#include "chistorywriter_p.h"

#include <QDir>
#include <QFileInfo>

#include "core/trace.h"
#include "teamroom/history/jidhistorypath.h"

CHistoryWriterPrivate::CHistoryWriterPrivate(CHistoryWriter *q)
    : q_ptr(q)
{
}

QString CHistoryWriterPrivate::absoluteHistoryPath() const
{
    if (jid.isEmpty()) {
        qWarning() << "CHistoryWriterPrivate: jid is empty";
        qDebug() << Z_FUNC << ": at [2] empty string";
        return QString();
    }
    const QString path = jidHistoryPath(jid);
    qDebug().nospace() << Z_FUNC << ": at [1] path=" << qUtf8Printable(path);
    return path;
}

CHistoryWriter::CHistoryWriter(QObject *parent)
    : QObject(parent)
    , d_ptr(new CHistoryWriterPrivate(this))
{
}

CHistoryWriter::~CHistoryWriter() = default;

QString CHistoryWriter::jid() const
{
    Q_D(const CHistoryWriter);
    return d->jid;
}

bool CHistoryWriter::isOpen() const
{
    Q_D(const CHistoryWriter);
    return d->file.isOpen();
}

void CHistoryWriter::setJid(const QString &jid)
{
    Q_D(CHistoryWriter);
    d->jid = jid;
    const QString path = d->absoluteHistoryPath();
    if (path.isEmpty())
        return;
    if (!QDir(path).exists() && !QDir().mkpath(path))
        qWarning().noquote().nospace() << "CHistoryWriterPrivate: can't create history dir for " << jid;
}

void CHistoryWriter::startNewConversation(const QDateTime &start)
{
    Q_D(CHistoryWriter);
    const QString folder = d->absoluteHistoryPath();
    if (folder.isEmpty()) {
        // Records are dropped until a usable jid comes with a new conversation.
        d->file.close();
        return;
    }
    const QString name = folder + QDir::separator() + QString::number(ChatHistoryFile::recordTime(start), 10);
    // Two conversations that start in the same second share the name: the
    // later one continues the file, the earlier records stay.
    // A new file is the common case: made first, continued when it exists.
    const QIODevice::OpenMode append = QIODevice::WriteOnly | QIODevice::Append;
    d->file.setFileName(name, append | QIODevice::NewOnly);
    if (!d->file.isOpen() && QFileInfo::exists(name)) {
        qDebug().nospace() << Z_FUNC << ": at [1] continuing " << qUtf8Printable(name);
        d->file.setFileName(name, append);
    }
}

void CHistoryWriter::startNewConversation()
{
    startNewConversation(QDateTime::currentDateTime());
}

void CHistoryWriter::writeMessage(const QString &message, const QDateTime &dateTime, MessageType type)
{
    Q_D(CHistoryWriter);
    d->file.append(message, dateTime, type);
}

bool CHistoryWriter::writeMessages(const QVector<HistoryMessage> &messages)
{
    Q_D(CHistoryWriter);
    return d->file.append(messages);
}
