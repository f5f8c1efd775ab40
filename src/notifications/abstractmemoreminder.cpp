#include "abstractmemoreminder.h"

#include <QDateTime>
#include <QDebug>

AbstractMemoReminder::AbstractMemoReminder(QWidget *parent)
    : CAbstractReminder(parent)
{
}

CAbstractReminder::ReminderType AbstractMemoReminder::readReminderType()
{
    return reminderType(readSetting(QStringLiteral("memoChangeReminderType")));
}

int AbstractMemoReminder::readRemindInterval()
{
    return readSetting(QStringLiteral("memoChangeReminderInterval")).toInt();
}

void AbstractMemoReminder::logNextReminder(const QString &memoPart) const
{
    const QString next = QDateTime::currentDateTime().addMSecs(interval()).toString(QStringLiteral("hh:mm:ss"));
    if (memoPart.isNull())
        qDebug() << "AbstractMemoReminder: remind interval == " << interval() << " ms" << " remind in " << next;
    else
        qDebug() << "AbstractMemoReminder: remind interval == " << interval() << " ms" << " remind in " << next
                 << " memo: " << memoPart;
}

void AbstractMemoReminder::setMemo(const QString &memo, bool restart)
{
    mMemo = memo;
    if (!restart)
        return;
    startTime();
    logNextReminder(memo.isNull() ? QStringLiteral("") : memo);
}

void AbstractMemoReminder::readSettings()
{
    if (readReminderType() == None) {
        qDebug() << "CMemoReminder: stop time and delete myself after accept close event";
        stopTime();
        setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    const int configured = readRemindInterval();
    if (configured == interval())
        startTime();
    else
        setInterval(configured);
    logNextReminder();
}
