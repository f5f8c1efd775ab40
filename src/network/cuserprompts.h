#ifndef CUSERPROMPTS_H
#define CUSERPROMPTS_H

#include <QMutex>
#include <functional>

class QObject;

// The questions that connections put to the user through the main window (a
// certificate problem, proxy credentials) and the way back of the answers.
// The window registers itself while it exists; an asker finds it through
// window(), never by its class.
//
// An asker lists itself before it asks and takes itself off when it stops
// waiting or is destroyed. The window looks an asker up by address when a
// question arrives (a queued question may name an asker that is gone) and
// answers through deliver(), which runs only while the asker is listed,
// under the list's lock, so the asker is alive while it runs. Askers in the
// GUI thread never wait inside a signal: the question is queued to the
// window and the answer queued back. When the window goes it calls
// cancelAll(): every listed asker is told "cancelled" through the callback
// it listed, and a question still on its way asks nothing.
class CUserPrompts
{
public:
    enum State { NotListed, Pending, Cancelled };
    using Callback = std::function<void()>;

    // The window that answers, or null when nobody can; read from worker
    // threads. The window registers itself once it can answer and
    // unregisters (only itself) as it goes, before it calls cancelAll().
    static QObject *window();
    static void registerWindow(QObject *window);
    static void unregisterWindow(QObject *window);

    // cancel runs under the list's lock and must not call back into it.
    static void open(const QObject *asker, const Callback &cancel);
    // The asker stops waiting. With abandoned, a question of its that the
    // window has not looked at yet will ask nothing.
    static void close(const QObject *asker, bool abandoned);
    // For the window when a question arrives: Pending (the asker waits; the
    // question is now the window's), Cancelled (withdrawn before anyone
    // looked; told once) or NotListed.
    static State take(const QObject *asker);
    static bool isWaiting(const QObject *asker);
    // Runs deliver when asker still waits; false when nobody waits any more.
    static bool deliver(const QObject *asker, const Callback &deliver);
    // Answers every listed asker "cancelled"; the window calls it as it goes.
    static void cancelAll();
    // Held by an asker in another thread from looking the window up to
    // posting its question, and by cancelAll(): a window that goes clears
    // its instance and then cancels, so an asker either finds no window or
    // is listed before the cancel.
    static QMutex &windowLock();
};

#endif // CUSERPROMPTS_H
