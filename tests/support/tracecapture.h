#ifndef TRACECAPTURE_H
#define TRACECAPTURE_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Collects every trace line written while it exists, from any thread, and
// still passes each line on to the handler that was installed before.
//
//     TraceCapture trace;
//     ... run the code ...
//     QVERIFY(trace.contains("timeout"));
//
// Given a filter, it keeps only the lines the filter accepts and holds those
// back from the test output (for a busy trace the test checks line by line);
// every other line is passed on.
class TraceCapture
{
public:
    TraceCapture();
    explicit TraceCapture(std::function<bool(const QString &)> wanted);
    ~TraceCapture();

    QStringList lines() const;
    bool contains(const QString &text) const;
    // The lines that contain text.
    QStringList matching(const QString &text) const;
    // The first line that contains any of texts; empty when none does.
    QString firstContainingAny(const QStringList &texts) const;
    void clear();
    // lines() and clear() in one step.
    QStringList take();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    std::function<bool(const QString &)> m_wanted;
    QtMessageHandler m_previous;
};

#endif // TRACECAPTURE_H
