#ifndef MEMOEVENT_H
#define MEMOEVENT_H

#include <QString>

#include "core/zirkoevent.h"
#include "network/ctask.h"

// The memo the user works under and the task chosen for it. The flag
// tells that the user changed the memo reminder in the memo dialog.
class MemoEvent : public ZirkoEvent
{
public:
    MemoEvent(const QString &memo, const CTask &task, bool reminderChanged);
    ~MemoEvent() override;

    MemoEvent *clone() const override;

    QString memo() const { return m_memo; }
    CTask task() const { return m_task; }
    bool reminderChanged() const { return m_reminderChanged; }

private:
    QString m_memo;
    CTask m_task;
    bool m_reminderChanged;
};

#endif // MEMOEVENT_H
