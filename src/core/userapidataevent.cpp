#include "userapidataevent.h"

#include <limits>

#include "core/trace.h"

UserApiDataEvent::UserApiDataEvent(const QMap<QString, QString> &fields)
    : ZirkoEvent(ZirkoEvent::UserApiData)
    , m_timezone(fields.value(QStringLiteral("timezone")))
    , m_companyId(fields.value(QStringLiteral("company_id")))
{
    bool ok = false;
    const qulonglong seconds = fields.value(QStringLiteral("last_worked")).toULongLong(&ok, 10);
    // Beyond this the milliseconds would not fit: no moment to show.
    if (ok && seconds <= qulonglong(std::numeric_limits<qint64>::max() / 1000))
        m_lastWorked = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::LocalTime);
    else
        qDebug() << Z_FUNC << ": error while parsing last worked timestamp";
}

UserApiDataEvent::UserApiDataEvent(const QDateTime &lastWorked, const QString &timezone,
                                   const QString &companyId)
    : ZirkoEvent(ZirkoEvent::UserApiData)
    , m_lastWorked(lastWorked)
    , m_timezone(timezone)
    , m_companyId(companyId)
{
}

UserApiDataEvent::~UserApiDataEvent() = default;

UserApiDataEvent *UserApiDataEvent::clone() const
{
    return withAcceptedFlag(new UserApiDataEvent(m_lastWorked, m_timezone, m_companyId));
}
