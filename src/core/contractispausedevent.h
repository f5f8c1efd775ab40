#ifndef CONTRACTISPAUSEDEVENT_H
#define CONTRACTISPAUSEDEVENT_H

#include <QString>

#include "core/zirkoevent.h"

// The server paused the contract; the message is its word to the user.
class ContractIsPausedEvent : public ZirkoEvent
{
public:
    explicit ContractIsPausedEvent(const QString &message);
    ~ContractIsPausedEvent() override;

    ContractIsPausedEvent *clone() const override;

    QString message() const { return m_message; }

private:
    QString m_message;
};

#endif // CONTRACTISPAUSEDEVENT_H
