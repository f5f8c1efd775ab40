#include "cmeterdata.h"

#include "core/trace.h"

#include <QStringList>

CMeterData::CMeterData(const QString &meter)
{
    static const int type = qRegisterMetaType<CMeterData>("CMeterData");
    Q_UNUSED(type)
    parse(meter);
}

void CMeterData::parse(const QString &meter)
{
    qDebug() << Z_FUNC << ": parse string " << meter;
    const QStringList parts = meter.split(QLatin1Char(','));
    if (parts.size() != 6) {
        qWarning() << "CMeterData: meter string is empty";
        return;
    }
    hoursToday = parts.at(0);
    hoursThisWeek = parts.at(1);
    moneyToday = parts.at(3);
    moneyThisWeek = parts.at(4);
}

bool CMeterData::isEmpty() const
{
    return hoursToday.isEmpty() && moneyToday.isEmpty() && hoursThisWeek.isEmpty()
        && moneyThisWeek.isEmpty();
}

void CMeterData::clear()
{
    hoursToday.clear();
    moneyToday.clear();
    hoursThisWeek.clear();
    moneyThisWeek.clear();
}
