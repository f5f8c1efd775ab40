#ifndef CMETERDATA_H
#define CMETERDATA_H

#include <QMetaType>
#include <QString>

// The server's hours and money for today and this week, taken from the meter
// string of an answer: six texts joined by "," (hours today, this week, this
// month, money today, this week, this month). Month figures are not kept;
// texts are kept as sent, blanks included.
class CMeterData
{
public:
    explicit CMeterData(const QString &meter = QString());

    // A string of other than six parts is logged and changes nothing.
    void parse(const QString &meter);
    bool isEmpty() const;
    void clear();

    QString hoursToday;
    QString moneyToday;
    QString hoursThisWeek;
    QString moneyThisWeek;
};

Q_DECLARE_METATYPE(CMeterData)

#endif // CMETERDATA_H
