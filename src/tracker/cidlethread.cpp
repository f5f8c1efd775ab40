#include "cidlethread.h"

#include <QSocketNotifier>
#include <QTimerEvent>

#include "core/csettingsv2ro.h"
#include "core/cwindowsystem.h"
#include "core/trace.h"
#include "core/useridleevent.h"
#include "core/zirkoeventmanager.h"

// Xlib after the toolkit: its macros (Bool, Status, None) break toolkit headers.
#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <cstring>

namespace {
int sPollInterval = 1000;
bool sWatchIdleCounter = true;

XSyncValue syncValue(qint64 value)
{
    XSyncValue out;
    XSyncIntsToValue(&out, unsigned(value & 0xffffffff), int(value >> 32));
    return out;
}

qint64 fromSyncValue(const XSyncValue &value)
{
    return (qint64(XSyncValueHigh32(value)) << 32) | qint64(XSyncValueLow32(value));
}
} // namespace

CIdleThread::CIdleThread(QObject *parent)
    : CSoftThread(parent)
{
    // The fall-back poll timer belongs to this object's (the GUI) thread.
    connect(this, &QThread::finished, this, [this] {
        if (m_timerId != -1) {
            killTimer(m_timerId);
            m_timerId = -1;
        }
    });
}

CIdleThread::~CIdleThread()
{
    quit();
    wait();
}

int CIdleThread::pollInterval()
{
    return sPollInterval;
}

void CIdleThread::setPollInterval(int milliseconds)
{
    sPollInterval = milliseconds > 0 ? milliseconds : 1000;
}

void CIdleThread::setWatchIdleCounter(bool watch)
{
    sWatchIdleCounter = watch;
}

void CIdleThread::run()
{
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        m_threshold = settings.value(QStringLiteral("idleInterval"), 600000).toInt();
    }
    qDebug() << Z_FUNC << ": idle after" << m_threshold << "ms";
    if (sWatchIdleCounter && watchIdleCounter())
        return;
    qDebug() << Z_FUNC << ": no idle counter on the server, polling";
    // Handed to the GUI thread: a timer must start on its object's thread.
    QMetaObject::invokeMethod(this, &CIdleThread::startPolling, Qt::QueuedConnection);
    exec();
}

void CIdleThread::report(bool idle)
{
    if (m_idle == idle)
        return;
    m_idle = idle;
    ZirkoEventManager::instance()->sendEvent(new UserIdleEvent(idle));
}

// An alarm on the IDLETIME counter: while the user is active it waits for
// the counter to reach the threshold, while idle for it to fall below (the
// next input sets it to 0). Runs the thread's event loop; false when the
// server has no such counter.
bool CIdleThread::watchIdleCounter()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    XSyncCounter counter = 0;
    if (XSyncQueryExtension(display, &eventBase, &errorBase) && XSyncInitialize(display, &major, &minor)) {
        int count = 0;
        XSyncSystemCounter *counters = XSyncListSystemCounters(display, &count);
        for (int i = 0; i < count; ++i) {
            if (qstrcmp(counters[i].name, "IDLETIME") == 0)
                counter = counters[i].counter;
        }
        if (counters)
            XSyncFreeSystemCounterList(counters);
    }
    if (!counter) {
        XCloseDisplay(display);
        return false;
    }

    XSyncAlarmAttributes attributes;
    memset(&attributes, 0, sizeof(attributes));
    attributes.trigger.counter = counter;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.delta = syncValue(0);
    attributes.events = True;
    const auto setTest = [&](bool idle) {
        // Comparisons include the test value: "below the threshold" is
        // "at most threshold - 1"; with a threshold of 0 nobody is active.
        attributes.trigger.test_type = idle ? XSyncNegativeComparison : XSyncPositiveComparison;
        attributes.trigger.wait_value = syncValue(idle ? qint64(m_threshold) - 1 : qint64(m_threshold));
    };
    const unsigned long changes = XSyncCACounter | XSyncCAValueType | XSyncCAValue | XSyncCATestType | XSyncCADelta
                                  | XSyncCAEvents;
    setTest(false);
    const XSyncAlarm alarm = XSyncCreateAlarm(display, changes, &attributes);

    const auto readEvents = [&] {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XSyncAlarmNotify)
                continue;
            const auto *notify = reinterpret_cast<XSyncAlarmNotifyEvent *>(&event);
            if (notify->alarm != alarm)
                continue;
            const bool idle = fromSyncValue(notify->counter_value) >= m_threshold;
            report(idle);
            // A triggered comparison alarm rests until it is changed.
            setTest(idle);
            XSyncChangeAlarm(display, alarm, XSyncCAValue | XSyncCATestType, &attributes);
            XFlush(display);
        }
    };
    QSocketNotifier notifier(ConnectionNumber(display), QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, &notifier, readEvents);
    XSync(display, False);
    readEvents();
    exec();

    XSyncDestroyAlarm(display, alarm);
    XCloseDisplay(display);
    return true;
}

void CIdleThread::startPolling()
{
    if (m_timerId == -1 && isRunning())
        m_timerId = startTimer(sPollInterval);
}

void CIdleThread::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        report(CWindowSystem::userIdleTime() >= m_threshold);
    CSoftThread::timerEvent(event);
}
