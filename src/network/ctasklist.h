#ifndef CTASKLIST_H
#define CTASKLIST_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include "network/ctask.h"

// The task list of one contract: its tasks in the order read (no two with
// the same id), the page listing them, the contract id and the server's hash
// of the task set. "Empty" means no tasks, whatever the other fields hold.
class CTaskList
{
public:
    CTaskList() = default;

    QList<CTask> tasks() const { return m_tasks; }
    // Appends unless a task with the same id is already in the list.
    void appendTask(const CTask &task);
    void clearTasks() { m_tasks.clear(); }
    bool isEmpty() const { return m_tasks.isEmpty(); }

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    QString contractId() const { return m_contractId; }
    void setContractId(const QString &contractId) { m_contractId = contractId; }
    QString hash() const { return m_hash; }
    void setHash(const QString &hash) { m_hash = hash; }

private:
    QList<CTask> m_tasks;
    QUrl m_url;
    QString m_contractId;
    QString m_hash;
};

Q_DECLARE_METATYPE(CTaskList)

#endif // CTASKLIST_H
