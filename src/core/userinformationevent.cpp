#include "userinformationevent.h"

UserInformationEvent::UserInformationEvent(const QString &firstName, const QString &lastName, const QString &teamId, const QImage &portrait, const QImage &activityImage)
    : ZirkoEvent(ZirkoEvent::UserInformation)
    , m_firstName(firstName)
    , m_lastName(lastName)
    , m_teamId(teamId)
    , m_portrait(portrait)
    , m_activityImage(activityImage)
{
}

UserInformationEvent::~UserInformationEvent() = default;

UserInformationEvent *UserInformationEvent::clone() const
{
    return withAcceptedFlag(new UserInformationEvent(m_firstName, m_lastName, m_teamId, m_portrait, m_activityImage));
}
