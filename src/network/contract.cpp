#include "contract.h"

Contract::Contract(const QString &name, const QString &title, const QString &id,
                   const QString &teamId, const QString &contractId, quint32 minutesWorkedToday,
                   quint32 minutesWorkedThisWeek, quint32 minutesWeeklyLimit, bool paused)
    : m_name(name)
    , m_title(title)
    , m_id(id)
    , m_teamId(teamId)
    , m_contractId(contractId)
    , m_minutesWorkedToday(minutesWorkedToday)
    , m_minutesWorkedThisWeek(minutesWorkedThisWeek)
    , m_minutesWeeklyLimit(minutesWeeklyLimit)
    , m_paused(paused)
{
}

Contract Contract::fromJson(const QVariant &element)
{
    // The JSON reader gives objects as hashes; maps are taken as well.
    QVariantHash object;
    if (element.userType() == QMetaType::QVariantHash) {
        object = element.toHash();
    } else if (element.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = element.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), it.value());
    }
    auto value = [&object](const char *key) { return object.value(QLatin1String(key)); };
    return Contract(value("name").toString(), value("title").toString(), value("id").toString(),
                    value("team_id").toString(), value("contract_id").toString(),
                    value("minutes_worked_today").toUInt(), value("minutes_worked_this_week").toUInt(),
                    value("minutes_weekly_limit").toUInt(), value("paused").toBool());
}

// Stored order: earlier builds wrote the fields this way round.
QDataStream &operator<<(QDataStream &stream, const Contract &contract)
{
    stream << contract.m_contractId << contract.m_id << contract.m_paused
           << contract.m_minutesWeeklyLimit << contract.m_minutesWorkedThisWeek
           << contract.m_minutesWorkedToday << contract.m_name << contract.m_teamId
           << contract.m_title;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, Contract &contract)
{
    stream >> contract.m_contractId >> contract.m_id >> contract.m_paused
        >> contract.m_minutesWeeklyLimit >> contract.m_minutesWorkedThisWeek
        >> contract.m_minutesWorkedToday >> contract.m_name >> contract.m_teamId
        >> contract.m_title;
    return stream;
}

QDebug operator<<(QDebug debug, const Contract &contract)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Contract (" << contract.name() << ' ' << contract.title() << ' '
                    << contract.id() << ' ' << contract.teamId() << ' ' << contract.contractId()
                    << ' ' << contract.minutesWorkedToday() << ' '
                    << contract.minutesWorkedThisWeek() << ' ' << contract.minutesWeeklyLimit()
                    << ' ' << contract.isPaused() << ')';
    return debug;
}
