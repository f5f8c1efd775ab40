#ifndef TRACECAPTURE_H
#define TRACECAPTURE_H

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects every trace line written while it exists, from any thread, and
// still passes each line on to the handler that was installed before.
//
//     TraceCapture trace;
//     ... run the code ...
//     QVERIFY(trace.contains("timeout"));
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();

    QStringList lines() const;
    bool contains(const QString &text) const;
    // The lines that contain text.
    QStringList matching(const QString &text) const;
    // The first line that contains any of texts; empty when none does.
    QString firstContainingAny(const QStringList &texts) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous;
};

#endif // TRACECAPTURE_H
