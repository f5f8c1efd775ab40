#include "showmemochangeballoonrequestevent.h"

ShowMemoChangeBalloonRequestEvent::ShowMemoChangeBalloonRequestEvent(const QString &memo)
    : ZirkoEvent(ZirkoEvent::ShowMemoChangeBalloonRequest)
    , m_memo(memo)
{
}

ShowMemoChangeBalloonRequestEvent::~ShowMemoChangeBalloonRequestEvent() = default;

ShowMemoChangeBalloonRequestEvent *ShowMemoChangeBalloonRequestEvent::clone() const
{
    return withAcceptedFlag(new ShowMemoChangeBalloonRequestEvent(m_memo));
}
