#ifndef TRACEHOLD_H
#define TRACEHOLD_H

#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <QtGlobal>

// Holds the thread that writes the first trace line containing a text, in
// that line, until the test lets it go: the test then knows where that
// thread is while it acts, without timing. Every line is passed on to the
// handler installed before (a TraceCapture made earlier sees the held line
// too). Lines of the application's own thread are never held, as the test
// runs there.
//
//     TraceHold hold(QStringLiteral("reading"));
//     ... start the work ...
//     QVERIFY(hold.waitHeld());
//     ... act while the worker stands still ...
//     QVERIFY(hold.isHolding());
//     hold.release();
//
// A thread is held for at most bound ms, then let go (timedOut() says so):
// a fault that waits on the held thread fails the test rather than hangs it.
class TraceHold
{
public:
    explicit TraceHold(const QString &text, int bound = 60000);
    // Lets a held thread go and waits until it has left the line.
    ~TraceHold();

    // Waits for a thread to be held, processing events; true once one is.
    bool waitHeld(int ms = 10000);
    // A thread stands in the line now.
    bool isHolding() const;
    // The bound let the thread go before release() did.
    bool timedOut() const;
    void release();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void hold(const QString &message);

    const QString m_text;
    const int m_bound;
    QtMessageHandler m_previous;

    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_taken = false;
    bool m_holding = false;
    bool m_released = false;
    bool m_timedOut = false;
};

#endif // TRACEHOLD_H
