#include "tracecapture.h"

#include <QRecursiveMutex>

namespace {
// The capture lines go to. A line may come from any thread while the test
// ends its capture: the gate keeps the capture alive for the line's whole
// stay in it. Recursive, for a filter that writes a line itself.
QRecursiveMutex gate;
TraceCapture *current = nullptr;
} // namespace

TraceCapture::TraceCapture()
    : TraceCapture(std::function<bool(const QString &)>())
{
}

TraceCapture::TraceCapture(std::function<bool(const QString &)> wanted)
    : m_wanted(std::move(wanted))
{
    QMutexLocker locker(&gate);
    current = this;
    m_previous = qInstallMessageHandler(&TraceCapture::handler);
}

TraceCapture::~TraceCapture()
{
    QMutexLocker locker(&gate);
    qInstallMessageHandler(m_previous);
    if (current == this)
        current = nullptr;
}

void TraceCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker locker(&gate);
        TraceCapture *capture = current;
        if (!capture)
            return;
        const bool filtered = bool(capture->m_wanted);
        if (!filtered || capture->m_wanted(message)) {
            QMutexLocker linesLocker(&capture->m_mutex);
            capture->m_lines.append(message);
            if (filtered)
                return;
        }
        previous = capture->m_previous;
    }
    // Outside the gate: the handler before may be slow (the log file) and
    // outlives every capture.
    if (previous)
        previous(type, context, message);
}

QStringList TraceCapture::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

bool TraceCapture::contains(const QString &text) const
{
    return !matching(text).isEmpty();
}

QStringList TraceCapture::matching(const QString &text) const
{
    QMutexLocker locker(&m_mutex);
    return m_lines.filter(text);
}

QString TraceCapture::firstContainingAny(const QStringList &texts) const
{
    QMutexLocker locker(&m_mutex);
    for (const QString &line : qAsConst(m_lines)) {
        for (const QString &text : texts) {
            if (line.contains(text))
                return line;
        }
    }
    return QString();
}

void TraceCapture::clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}

QStringList TraceCapture::take()
{
    QMutexLocker locker(&m_mutex);
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}
