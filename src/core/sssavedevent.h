#ifndef SSSAVEDEVENT_H
#define SSSAVEDEVENT_H

#include <QString>

#include "core/zirkoevent.h"

// A screensnap picture was saved to this file.
class SsSavedEvent : public ZirkoEvent
{
public:
    explicit SsSavedEvent(const QString &fileName);
    ~SsSavedEvent() override;

    SsSavedEvent *clone() const override;

    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

#endif // SSSAVEDEVENT_H
