#ifndef CONTRATSLISTEVENT_H
#define CONTRATSLISTEVENT_H

#include <QList>

#include "core/zirkoevent.h"
#include "network/contract.h"

// The user's contracts, as learnt at sign-in or from a snapshot answer.
class ContratsListEvent : public ZirkoEvent
{
public:
    explicit ContratsListEvent(const QList<Contract> &contracts);
    ~ContratsListEvent() override;

    ContratsListEvent *clone() const override;

    QList<Contract> contracts() const { return m_contracts; }

private:
    QList<Contract> m_contracts;
};

#endif // CONTRATSLISTEVENT_H
