#ifndef CBIASEDTIME_H
#define CBIASEDTIME_H

#include <QDateTime>
#include <QObject>
#include <QPointer>

class CCorrectedTime;
class QThread;

// The program's clock. Every time sent to the marketplace comes from here, so
// that a wrong system clock does not shift the records. Until the time
// synchroniser sets a trusted time it reads the system clock; from then on it
// holds that moment and moves it on by one second per tick of its own thread
// (CCorrectedTime), never looking at the system clock again until the next
// setCorrectDateTime(). quit() ends the tick for good: the held time then
// stays where it is.
//
// The readings and setCorrectDateTime() are static and safe on any thread
// (the held time is copied under a mutex); they never create the clock. The
// clock object, which owns the tick thread, is made by the first instance()
// call and lives in the GUI thread until the process ends.
class CBiasedTime : public QObject
{
    Q_OBJECT
public:
    static CBiasedTime *instance();

    // The held time as local time; the system's local time before the first setting.
    static QDateTime currentDateTime();
    // The held time as UTC; the system's time in UTC before the first setting.
    static QDateTime currentDateTimeUtc();
    static void setCorrectDateTime(const QDateTime &dateTime);
    // The tick thread runs (false when the clock has not been made yet).
    static bool isRunning();

signals:
    void bang_stop();

public slots:
    // The end of the program awaits the tick (CGivenUpThreads).
    void quit();
    void start();
    void updateTime();

private:
    CBiasedTime();
    ~CBiasedTime() override;

    QPointer<QThread> mspThread;
    CCorrectedTime *mpTicker = nullptr;
};

#endif // CBIASEDTIME_H
