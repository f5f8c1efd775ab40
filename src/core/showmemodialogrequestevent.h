#ifndef SHOWMEMODIALOGREQUESTEVENT_H
#define SHOWMEMODIALOGREQUESTEVENT_H

#include "core/zirkoevent.h"

// Asks the time tracker to show the memo dialog.
class ShowMemoDialogRequestEvent : public ZirkoEvent
{
public:
    ShowMemoDialogRequestEvent();
    ~ShowMemoDialogRequestEvent() override;

    ShowMemoDialogRequestEvent *clone() const override;
};

#endif // SHOWMEMODIALOGREQUESTEVENT_H
