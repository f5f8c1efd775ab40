#ifndef EXITREQUESTEVENT_H
#define EXITREQUESTEVENT_H

#include "core/zirkoevent.h"

// Kind 1 asks to sign out; any other kind asks to quit the program.
class ExitRequestEvent : public ZirkoEvent
{
public:
    explicit ExitRequestEvent(int kind);
    ~ExitRequestEvent() override;

    ExitRequestEvent *clone() const override;

    int kind() const { return m_kind; }

private:
    int m_kind;
};

#endif // EXITREQUESTEVENT_H
