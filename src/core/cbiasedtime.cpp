#include "cbiasedtime.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include "core/ccorrectedtime.h"
#include "core/cgivenupthreads.h"
#include "core/trace.h"

namespace {
// The held time is process-wide, so a reading never needs the clock object.
QMutex s_mutex;
QDateTime s_held;
CBiasedTime *s_instance = nullptr;

QDateTime heldTime()
{
    QMutexLocker locker(&s_mutex);
    return s_held;
}
} // namespace

CBiasedTime *CBiasedTime::instance()
{
    if (!s_instance)
        s_instance = new CBiasedTime();
    return s_instance;
}

CBiasedTime::CBiasedTime()
    : mspThread(new QThread())
    , mpTicker(new CCorrectedTime())
{
    mspThread->setObjectName(QStringLiteral("CBiasedTime tick"));
    // The clock's slot must run on the GUI thread even when a worker asked first.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
    mpTicker->moveToThread(mspThread);

    connect(mspThread, &QThread::started, mpTicker, &CCorrectedTime::handle_process);
    // Direct: the ticker ends in the tick thread, and a quit queued to the
    // GUI thread would never come while it waits for the tick thread at exit.
    connect(mpTicker, &CCorrectedTime::finished, mspThread, &QThread::quit, Qt::DirectConnection);
    connect(this, &CBiasedTime::bang_stop, mpTicker, &CCorrectedTime::handle_stop);
    // The tick advances the held time in the tick thread itself (it only
    // takes the clock's mutex): handing each tick to the GUI thread woke an
    // otherwise idle client every second.
    connect(mpTicker, &CCorrectedTime::bang_tick, this, &CBiasedTime::updateTime, Qt::DirectConnection);
    {
        QMutexLocker locker(&s_mutex);
        s_held.setTimeSpec(Qt::UTC);
    }
    mspThread->start(QThread::InheritPriority);
    // The tick runs until the end of the program, which stops it and waits
    // for it with every other thread still running.
    CGivenUpThreads::giveUp(mspThread, [this] { emit bang_stop(); });
}

CBiasedTime::~CBiasedTime() = default;

QDateTime CBiasedTime::currentDateTime()
{
    const QDateTime held = heldTime();
    if (held.isNull() || !held.isValid())
        return QDateTime::currentDateTime();
    return held.toLocalTime();
}

QDateTime CBiasedTime::currentDateTimeUtc()
{
    const QDateTime held = heldTime();
    if (held.isNull() || !held.isValid())
        return QDateTime::currentDateTimeUtc();
    return held.toUTC();
}

void CBiasedTime::setCorrectDateTime(const QDateTime &dateTime)
{
    qDebug() << Z_FUNC << ": at [1] dateTime =" << dateTime;
    if (!dateTime.isValid()) {
        qWarning() << Z_FUNC << ": at [2] not a valid moment, the clock stays as it is";
        return;
    }
    QDateTime now;
    {
        QMutexLocker locker(&s_mutex);
        s_held = dateTime.toUTC();
        now = s_held;
    }
    qDebug() << Z_FUNC << ": at [3] held time =" << now;
}

bool CBiasedTime::isRunning()
{
    return s_instance && s_instance->mspThread && s_instance->mspThread->isRunning();
}

void CBiasedTime::quit()
{
    qDebug() << Z_FUNC << ": at [1]";
    emit bang_stop();
}

void CBiasedTime::start()
{
    qDebug() << Z_FUNC << ": at [1] the tick runs since the clock was made";
}

void CBiasedTime::updateTime()
{
    QMutexLocker locker(&s_mutex);
    if (!s_held.isNull())
        s_held = s_held.addSecs(1);
}
