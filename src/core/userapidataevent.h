#ifndef USERAPIDATAEVENT_H
#define USERAPIDATAEVENT_H

#include <QDateTime>
#include <QMap>
#include <QString>

#include "core/zirkoevent.h"

// What the web API says about the user: the moment of the last logged work,
// the time zone and the company id. Built from the user's API fields
// ("last_worked" in seconds since 1970, "timezone", "company_id").
class UserApiDataEvent : public ZirkoEvent
{
public:
    explicit UserApiDataEvent(const QMap<QString, QString> &fields);
    ~UserApiDataEvent() override;

    UserApiDataEvent *clone() const override;

    // Local time; null when "last_worked" was missing or not a decimal number.
    QDateTime lastWorked() const { return m_lastWorked; }
    QString timezone() const { return m_timezone; }
    QString companyId() const { return m_companyId; }

private:
    UserApiDataEvent(const QDateTime &lastWorked, const QString &timezone, const QString &companyId);

    QDateTime m_lastWorked;
    QString m_timezone;
    QString m_companyId;
};

#endif // USERAPIDATAEVENT_H
