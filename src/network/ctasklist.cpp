#include "ctasklist.h"

void CTaskList::appendTask(const CTask &task)
{
    if (!m_tasks.contains(task))
        m_tasks.append(task);
}
