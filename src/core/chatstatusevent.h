#ifndef CHATSTATUSEVENT_H
#define CHATSTATUSEVENT_H

#include "core/zirkoevent.h"

// The user's chat status changed (a Zirko::ChatStatus value). The chat
// availability (type ChatAvailability) has no class of its own and travels
// in this one, given that type.
class ChatStatusEvent : public ZirkoEvent
{
public:
    explicit ChatStatusEvent(int status, ZirkoType type = ZirkoEvent::ChatStatus);
    ~ChatStatusEvent() override;

    ChatStatusEvent *clone() const override;

    int status() const { return m_status; }

private:
    int m_status;
};

#endif // CHATSTATUSEVENT_H
