#ifndef DISCARDCURRENTSNAPSHOTEVENT_H
#define DISCARDCURRENTSNAPSHOTEVENT_H

#include "core/zirkoevent.h"

// The user discarded the snapshot shown in the snapshot pop-up.
class DiscardCurrentSnapshotEvent : public ZirkoEvent
{
public:
    DiscardCurrentSnapshotEvent();
    ~DiscardCurrentSnapshotEvent() override;

    DiscardCurrentSnapshotEvent *clone() const override;
};

#endif // DISCARDCURRENTSNAPSHOTEVENT_H
