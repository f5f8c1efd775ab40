#ifndef CONTRACT_H
#define CONTRACT_H

#include <QDataStream>
#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QVariant>

// A contract of the user: what time is tracked for. A plain value without
// setters; identity and validity rest on the contract id alone. The data-stream
// form is stored in settings and cache files, so its field order is fixed.
class Contract
{
public:
    Contract(const QString &name = QString(), const QString &title = QString(),
             const QString &id = QString(), const QString &teamId = QString(),
             const QString &contractId = QString(), quint32 minutesWorkedToday = 0,
             quint32 minutesWorkedThisWeek = 0, quint32 minutesWeeklyLimit = 0,
             bool paused = true);

    QString name() const { return m_name; }
    QString title() const { return m_title; }
    QString id() const { return m_id; }
    QString teamId() const { return m_teamId; }
    QString contractId() const { return m_contractId; }
    quint32 minutesWorkedToday() const { return m_minutesWorkedToday; }
    quint32 minutesWorkedThisWeek() const { return m_minutesWorkedThisWeek; }
    quint32 minutesWeeklyLimit() const { return m_minutesWeeklyLimit; }
    bool isPaused() const { return m_paused; }

    bool isNull() const { return m_contractId.isEmpty(); }
    bool isValid() const { return !isNull(); }

    // One element of the server's "contracts" array, key by key with the
    // toolkit's conversions: a missing key gives an empty text, 0 or false,
    // so unlike the default a contract without "paused" is not paused. An
    // element that is not an object gives an empty contract that is not paused.
    static Contract fromJson(const QVariant &element);

    bool operator==(const Contract &other) const { return m_contractId == other.m_contractId; }
    bool operator!=(const Contract &other) const { return !(*this == other); }

private:
    friend QDataStream &operator<<(QDataStream &stream, const Contract &contract);
    friend QDataStream &operator>>(QDataStream &stream, Contract &contract);

    QString m_name;
    QString m_title;
    QString m_id;
    QString m_teamId;
    QString m_contractId;
    quint32 m_minutesWorkedToday;
    quint32 m_minutesWorkedThisWeek;
    quint32 m_minutesWeeklyLimit;
    bool m_paused;
};

QDataStream &operator<<(QDataStream &stream, const Contract &contract);
QDataStream &operator>>(QDataStream &stream, Contract &contract);
QDebug operator<<(QDebug debug, const Contract &contract);

Q_DECLARE_METATYPE(Contract)

#endif // CONTRACT_H
