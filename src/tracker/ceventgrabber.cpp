#include "ceventgrabber.h"

#include <QCoreApplication>

#include "core/atcommandevent.h"
#include "core/cgivenupthreads.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "tracker/ctrackingtimes.h"
#include "tracker/xihook.h"

namespace {
CEventGrabber *s_grabber = nullptr;

// The reader thread must not outlive the application object: it is told to
// stop and handed to the end of the program, which waits for it with every
// other thread under its one bound.
void stopAtExit()
{
    if (s_grabber)
        s_grabber->stopReader(false);
}
} // namespace

CEventGrabber *CEventGrabber::instance()
{
    static CEventGrabber *grabber = [] {
        s_grabber = new CEventGrabber();
        qAddPostRoutine(stopAtExit);
        return s_grabber;
    }();
    return grabber;
}

CEventGrabber::CEventGrabber()
    : m_minuteTimer(this)
{
    connect(&m_minuteTimer, &QTimer::timeout, this, &CEventGrabber::per_minute_issue);
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ATcommand);
}

CEventGrabber::~CEventGrabber()
{
    stop_collect();
}

void CEventGrabber::start_collect()
{
    if (m_active) {
        qDebug() << Z_FUNC << ": at [1] is already active";
        return;
    }
    m_keyboardEvents = 0;
    m_mouseEvents = 0;
    m_minuteTimer.start(CTrackingTimes::current().activityMinute * 1000);
    m_active = true;
    if (!m_reader) {
        m_reader = new XIHook();
        connect(m_reader, &XIHook::keyboardEvent, this, &CEventGrabber::keyb_event);
        connect(m_reader, &XIHook::mouseEvent, this, &CEventGrabber::mous_event);
    }
    // The soft thread's start clears its stop flag before the run begins,
    // so a stop right after the start is never undone.
    m_reader->start(QThread::InheritPriority);
}

void CEventGrabber::stop_collect()
{
    stopReader(true);
}

void CEventGrabber::stopReader(bool wait)
{
    m_minuteTimer.stop();
    m_active = false;
    XIHook *reader = m_reader;
    if (!reader)
        return;
    m_reader = nullptr;
    reader->disconnect(this);
    reader->stop();
    if (!wait) {
        CGivenUpThreads::giveUp(reader);
        return;
    }
    // It wakes at once when told; during the end of the program the wait
    // still never goes past the end's bound.
    CGivenUpThreads::deleteOrGiveUp(reader, "the input reader");
}

void CEventGrabber::keyb_event()
{
    ++m_keyboardEvents;
    emit keyboardEventsChanged(m_keyboardEvents);
    emit keyboardEvent();
}

void CEventGrabber::mous_event()
{
    ++m_mouseEvents;
    emit mouseEventsChanged(m_mouseEvents);
    emit mouseEvent();
}

void CEventGrabber::per_minute_issue()
{
    const int keyboard = m_keyboardEvents;
    const int mouse = m_mouseEvents;
    m_keyboardEvents -= keyboard;
    m_mouseEvents -= mouse;
    emit collected(keyboard, mouse);
}

void CEventGrabber::customEvent(QEvent *event)
{
    if (int(event->type()) != ZirkoEvent::ATcommand)
        return;
    const QStringList command = static_cast<ATcommandEvent *>(event)->command();
    if (command.size() != 2)
        return;
    bool ok = false;
    uint count = command.at(1).toUInt(&ok);
    if (!ok)
        count = 0;
    if (command.at(0) == QLatin1String("keyboard_activity"))
        m_keyboardEvents += int(count);
    else if (command.at(0) == QLatin1String("mouse_activity"))
        m_mouseEvents += int(count);
}
