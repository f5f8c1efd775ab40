#include "cabstractreminder.h"
#include "cabstractreminder_p.h"

#include "core/csettingsv2ro.h"

#include <QDebug>

CAbstractReminder::CAbstractReminder(QWidget *parent)
    : QWidget(parent)
    , d_ptr(new CAbstractReminderPrivate)
{
    Q_D(CAbstractReminder);
    d->timer.setSingleShot(true);
    d->timer.setInterval(0);
    connect(&d->timer, &QTimer::timeout, this, &CAbstractReminder::remind);
}

CAbstractReminder::~CAbstractReminder() = default;

int CAbstractReminder::interval() const
{
    return d_func()->timer.interval();
}

CAbstractReminder::ReminderType CAbstractReminder::reminderType() const
{
    return d_func()->reminderType;
}

bool CAbstractReminder::isTimerActive() const
{
    return d_func()->timer.isActive();
}

int CAbstractReminder::remainingTime() const
{
    return d_func()->timer.remainingTime();
}

void CAbstractReminder::show()
{
    QWidget::show();
    raise();
    activateWindow();
}

void CAbstractReminder::setInterval(int ms)
{
    Q_D(CAbstractReminder);
    d->timer.stop();
    if (ms < 1)
        return;
    d->timer.setInterval(ms);
    d->timer.start();
}

void CAbstractReminder::startTime()
{
    Q_D(CAbstractReminder);
    d->timer.stop();
    if (d->timer.interval() > 0)
        d->timer.start();
}

void CAbstractReminder::stopTime()
{
    d_func()->timer.stop();
}

void CAbstractReminder::setReminderType(CAbstractReminder::ReminderType type)
{
    d_func()->reminderType = type;
}

QVariant CAbstractReminder::readSetting(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TimeTracking"));
    return settings.value(key);
}

CAbstractReminder::ReminderType CAbstractReminder::reminderType(const QVariant &stored)
{
    if (stored.userType() == qMetaTypeId<ReminderType>())
        return stored.value<ReminderType>();
    bool ok = false;
    const int number = stored.toInt(&ok);
    if (ok && number >= Dialog && number <= None)
        return ReminderType(number);
    if (stored.isValid())
        qWarning() << "CAbstractReminder: stored reminder kind" << stored << "names no kind, Dialog is used";
    return Dialog;
}

QDataStream &operator<<(QDataStream &out, const CAbstractReminder::ReminderType &type)
{
    return out << qint32(type);
}

QDataStream &operator>>(QDataStream &in, CAbstractReminder::ReminderType &type)
{
    qint32 value = 0;
    in >> value;
    // Only the kinds there are: any other number is a damaged value.
    if (value < CAbstractReminder::Dialog || value > CAbstractReminder::None) {
        in.setStatus(QDataStream::ReadCorruptData);
        value = CAbstractReminder::Dialog;
    }
    type = CAbstractReminder::ReminderType(value);
    return in;
}
