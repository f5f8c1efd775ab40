#include "ssclipboardevent.h"

SSClipboardEvent::SSClipboardEvent()
    : ZirkoEvent(ZirkoEvent::SSClipboard)
{
}

SSClipboardEvent::~SSClipboardEvent() = default;

SSClipboardEvent *SSClipboardEvent::clone() const
{
    return withAcceptedFlag(new SSClipboardEvent());
}
