#ifndef CHATSTATUSEVENT_H
#define CHATSTATUSEVENT_H

#include "core/zirkoevent.h"

// The user's chat status changed (a Zirko::ChatStatus value).
class ChatStatusEvent : public ZirkoEvent
{
public:
    explicit ChatStatusEvent(int status);
    ~ChatStatusEvent() override;

    ChatStatusEvent *clone() const override;

    int status() const { return m_status; }

private:
    int m_status;
};

#endif // CHATSTATUSEVENT_H
