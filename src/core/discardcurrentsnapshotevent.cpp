#include "discardcurrentsnapshotevent.h"

DiscardCurrentSnapshotEvent::DiscardCurrentSnapshotEvent()
    : ZirkoEvent(ZirkoEvent::DiscardCurrentSnapshot)
{
}

DiscardCurrentSnapshotEvent::~DiscardCurrentSnapshotEvent() = default;

DiscardCurrentSnapshotEvent *DiscardCurrentSnapshotEvent::clone() const
{
    return withAcceptedFlag(new DiscardCurrentSnapshotEvent());
}
