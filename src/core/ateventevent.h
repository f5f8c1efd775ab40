#ifndef ATEVENTEVENT_H
#define ATEVENTEVENT_H

#include <QStringList>

#include "core/zirkoevent.h"

// An automation reply or happening, as words.
class ATeventEvent : public ZirkoEvent
{
public:
    explicit ATeventEvent(const QStringList &report);
    ~ATeventEvent() override;

    ATeventEvent *clone() const override;

    QStringList report() const { return m_report; }

private:
    QStringList m_report;
};

#endif // ATEVENTEVENT_H
