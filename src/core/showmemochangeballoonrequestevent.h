#ifndef SHOWMEMOCHANGEBALLOONREQUESTEVENT_H
#define SHOWMEMOCHANGEBALLOONREQUESTEVENT_H

#include <QString>

#include "core/zirkoevent.h"

// Asks for the balloon that offers to change this memo.
class ShowMemoChangeBalloonRequestEvent : public ZirkoEvent
{
public:
    explicit ShowMemoChangeBalloonRequestEvent(const QString &memo);
    ~ShowMemoChangeBalloonRequestEvent() override;

    ShowMemoChangeBalloonRequestEvent *clone() const override;

    QString memo() const { return m_memo; }

private:
    QString m_memo;
};

#endif // SHOWMEMOCHANGEBALLOONREQUESTEVENT_H
