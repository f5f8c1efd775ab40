#include "showmemodialogrequestevent.h"

ShowMemoDialogRequestEvent::ShowMemoDialogRequestEvent()
    : ZirkoEvent(ZirkoEvent::ShowMemoDialogRequest)
{
}

ShowMemoDialogRequestEvent::~ShowMemoDialogRequestEvent() = default;

ShowMemoDialogRequestEvent *ShowMemoDialogRequestEvent::clone() const
{
    return withAcceptedFlag(new ShowMemoDialogRequestEvent());
}
