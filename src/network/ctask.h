#ifndef CTASK_H
#define CTASK_H

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QUrl>

// One task (activity) of a contract. Identity is the task id alone: a task
// without id is null, and tasks with equal ids are equal whatever else they
// hold. The stream form (id first, then user id) is what settings and the
// teams-and-tasks cache hold, so its order is fixed.
class CTask
{
public:
    CTask();
    CTask(const QString &userId, const QString &id, const QString &description, const QUrl &url,
          const QString &code, const QString &type);

    QString userId() const { return m_userId; }
    void setUserId(const QString &userId) { m_userId = userId; }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    QString code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }
    QString type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }

    bool isNull() const { return m_id.isEmpty(); }
    bool isValid() const { return !isNull(); }
    void clear();

    bool operator==(const CTask &other) const { return m_id == other.m_id; }
    bool operator!=(const CTask &other) const { return !(*this == other); }

private:
    QString m_userId;
    QString m_id;
    QString m_description;
    QUrl m_url;
    QString m_code;
    QString m_type;
};

QDataStream &operator<<(QDataStream &stream, const CTask &task);
QDataStream &operator>>(QDataStream &stream, CTask &task);
QDebug operator<<(QDebug debug, const CTask &task);

Q_DECLARE_METATYPE(CTask)

#endif // CTASK_H
