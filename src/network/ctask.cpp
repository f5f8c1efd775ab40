#include "ctask.h"

// The value rides in variants and queued signals from its first use on.
static void registerTaskType()
{
    static const int type = qRegisterMetaType<CTask>("CTask");
    Q_UNUSED(type)
}

CTask::CTask()
{
    registerTaskType();
}

CTask::CTask(const QString &userId, const QString &id, const QString &description,
             const QUrl &url, const QString &code, const QString &type)
    : m_userId(userId)
    , m_id(id)
    , m_description(description)
    , m_url(url)
    , m_code(code)
    , m_type(type)
{
    registerTaskType();
}

void CTask::clear()
{
    m_userId.clear();
    m_id.clear();
    m_description.clear();
    m_url.clear();
    m_code.clear();
    m_type.clear();
}

// Stored order: id before user id, as earlier builds wrote it.
QDataStream &operator<<(QDataStream &stream, const CTask &task)
{
    stream << task.id() << task.userId() << task.url() << task.description() << task.code()
           << task.type();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, CTask &task)
{
    QString id, userId, description, code, type;
    QUrl url;
    stream >> id >> userId >> url >> description >> code >> type;
    task = CTask(userId, id, description, url, code, type);
    return stream;
}

QDebug operator<<(QDebug debug, const CTask &task)
{
    QDebugStateSaver saver(debug);
    debug << "CTask (" << task.id() << "\n"
          << task.userId() << "\n"
          << task.url() << "\n"
          << task.description() << task.code() << "\n"
          << task.type() << ")";
    return debug;
}
