#include "memoevent.h"

MemoEvent::MemoEvent(const QString &memo, const CTask &task, bool reminderChanged)
    : ZirkoEvent(ZirkoEvent::Memo)
    , m_memo(memo)
    , m_task(task)
    , m_reminderChanged(reminderChanged)
{
}

MemoEvent::~MemoEvent() = default;

MemoEvent *MemoEvent::clone() const
{
    return withAcceptedFlag(new MemoEvent(m_memo, m_task, m_reminderChanged));
}
