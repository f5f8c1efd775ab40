#include "sssavedevent.h"

SsSavedEvent::SsSavedEvent(const QString &fileName)
    : ZirkoEvent(ZirkoEvent::SsSaved)
    , m_fileName(fileName)
{
}

SsSavedEvent::~SsSavedEvent() = default;

SsSavedEvent *SsSavedEvent::clone() const
{
    return withAcceptedFlag(new SsSavedEvent(m_fileName));
}
