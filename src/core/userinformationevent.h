#ifndef USERINFORMATIONEVENT_H
#define USERINFORMATIONEVENT_H

#include <QImage>
#include <QString>

#include "core/zirkoevent.h"

// A partial update of what is shown about the signed-in user: an empty
// text or a null image means the event does not carry that field.
class UserInformationEvent : public ZirkoEvent
{
public:
    UserInformationEvent(const QString &firstName, const QString &lastName, const QString &teamId, const QImage &portrait, const QImage &activityImage);
    ~UserInformationEvent() override;

    UserInformationEvent *clone() const override;

    QString firstName() const { return m_firstName; }
    QString lastName() const { return m_lastName; }
    QString teamId() const { return m_teamId; }
    QImage portrait() const { return m_portrait; }
    QImage activityImage() const { return m_activityImage; }

private:
    QString m_firstName;
    QString m_lastName;
    QString m_teamId;
    QImage m_portrait;
    QImage m_activityImage;
};

#endif // USERINFORMATIONEVENT_H
