#include "tracehold.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

namespace {
// The hold lines go to, and how many lines are inside it: it goes only
// once none is.
QMutex gate;
QWaitCondition left;
TraceHold *current = nullptr;
int inside = 0;
} // namespace

TraceHold::TraceHold(const QString &text, int bound)
    : m_text(text)
    , m_bound(bound)
{
    QMutexLocker locker(&gate);
    current = this;
    m_previous = qInstallMessageHandler(&TraceHold::handler);
}

TraceHold::~TraceHold()
{
    release();
    QMutexLocker locker(&gate);
    qInstallMessageHandler(m_previous);
    if (current == this)
        current = nullptr;
    while (inside > 0)
        left.wait(&gate);
}

void TraceHold::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    TraceHold *hold = nullptr;
    {
        QMutexLocker locker(&gate);
        hold = current;
        if (!hold)
            return;
        ++inside;
    }
    // Outside the gate: the handler before may be slow, or hold a line of
    // its own.
    if (hold->m_previous)
        hold->m_previous(type, context, message);
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        hold->hold(message);
    QMutexLocker locker(&gate);
    if (--inside == 0)
        left.wakeAll();
}

void TraceHold::hold(const QString &message)
{
    QMutexLocker locker(&m_mutex);
    if (m_taken || !message.contains(m_text))
        return;
    m_taken = true;
    m_holding = true;
    m_changed.wakeAll();
    QDeadlineTimer deadline(m_bound);
    while (!m_released) {
        if (!m_changed.wait(&m_mutex, deadline)) {
            m_timedOut = true;
            break;
        }
    }
    m_holding = false;
}

bool TraceHold::waitHeld(int ms)
{
    return QTest::qWaitFor([this] { return isHolding(); }, ms);
}

bool TraceHold::isHolding() const
{
    QMutexLocker locker(&m_mutex);
    return m_holding;
}

bool TraceHold::timedOut() const
{
    QMutexLocker locker(&m_mutex);
    return m_timedOut;
}

void TraceHold::release()
{
    QMutexLocker locker(&m_mutex);
    m_released = true;
    m_changed.wakeAll();
}
