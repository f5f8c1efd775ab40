#ifndef XIHOOK_H
#define XIHOOK_H

#include <sys/time.h>

#include "core/csoftthread.h"

typedef struct _XDisplay Display;

// Reads the user's raw key and button presses through XInput2 on an X
// connection of its own and signals each one from its thread. It sleeps on
// the connection's descriptor and on a wake-up descriptor that stop() writes
// to, so it costs nothing while the user does nothing and ends at once when
// told. A continuous wheel scroll counts once; it counts again only after a
// pause of more than a second between two wheel presses.
//
// start() clears the stop flag on the owner's side, so a stop that comes
// right after the start is never undone by the thread.
class XIHook : public CSoftThread
{
    Q_OBJECT
public:
    explicit XIHook(QObject *parent = nullptr);
    ~XIHook() override;

    bool hasDisplay() const { return m_display != nullptr; }

    // Sets the stop flag and wakes the reader.
    void stop();

    // The wheel rule on two times of day: whether a wheel press at now
    // counts after the previous one at last (none when last is null).
    static bool wheelCounts(const timeval *last, const timeval &now);

signals:
    void keyboardEvent();
    void mouseEvent();

protected:
    void run() override;

private:
    void selectEvents();
    void readPendingEvents(timeval *lastWheel, bool *wheelSeen);

    Display *m_display = nullptr;
    int m_opcode = -1;
    int m_wakeFd = -1;
};

#endif // XIHOOK_H
