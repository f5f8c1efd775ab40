#ifndef SSCLIPBOARDEVENT_H
#define SSCLIPBOARDEVENT_H

#include "core/zirkoevent.h"

// A screensnap picture was copied to the clipboard.
class SSClipboardEvent : public ZirkoEvent
{
public:
    SSClipboardEvent();
    ~SSClipboardEvent() override;

    SSClipboardEvent *clone() const override;
};

#endif // SSCLIPBOARDEVENT_H
