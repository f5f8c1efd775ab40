#ifndef CSCHEDULER_H
#define CSCHEDULER_H

#include <QDateTime>
#include <QObject>
#include <QScopedPointer>

#include <functional>

class CSchedulerPrivate;

// Decides when the tracker takes its regular snapshots: one random moment in
// every block of the corrected clock (ten minutes: minute 0 to 9, 10 to 19
// and so on), never in a block's last 30 seconds, and moved 20 seconds on
// when it falls in a block's first 20. timeForSnapshot() fires at that
// moment; the next one is then planned by itself. The tracker asks for the
// first regular moment of a run with scheduleNext(true), which may stay in
// the current block (at least a minute away).
//
// The clock and the random source can be replaced (tests pin the planning
// arithmetic with them); by default they are CBiasedTime::currentDateTime()
// and the calling thread's generator (CRandom), which the tracker seeds.
class CScheduler : public QObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CScheduler)

public:
    using Clock = std::function<QDateTime()>;
    using RandomSource = std::function<quint32()>;

    explicit CScheduler(QObject *parent = nullptr);
    ~CScheduler() override;

    // The segment length the planning uses, in seconds; sent as "snapint".
    int snapshotsInterval() const;
    // The moment of the snapshot that is due now: set when the timer fires,
    // null before the first firing of a run and after stop().
    QDateTime scheduledTime() const;

    // The moment the timer is set for and its delay in seconds; a null
    // moment and 0 while nothing is planned.
    QDateTime pendingMoment() const;
    int plannedDelay() const;
    bool isPlanned() const;

    void setClock(const Clock &clock);
    void setRandomSource(const RandomSource &random);

signals:
    void timeForSnapshot();

public slots:
    void scheduleNext(bool first);
    void scheduleNext();
    void stop();
    // Takes effect at the next planning; a planned moment stays.
    void setSnapshotsInterval(int seconds);

private:
    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeout())
    QScopedPointer<CSchedulerPrivate> d_ptr;
};

#endif // CSCHEDULER_H
