#include "tracecapture.h"

#include <QAtomicPointer>

namespace {
QAtomicPointer<TraceCapture> current;
} // namespace

TraceCapture::TraceCapture()
    : TraceCapture(std::function<bool(const QString &)>())
{
}

TraceCapture::TraceCapture(std::function<bool(const QString &)> wanted)
    : m_wanted(std::move(wanted))
{
    current.storeRelease(this);
    m_previous = qInstallMessageHandler(&TraceCapture::handler);
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(m_previous);
    current.testAndSetOrdered(this, nullptr);
}

void TraceCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    TraceCapture *capture = current.loadAcquire();
    if (!capture)
        return;
    const bool filtered = bool(capture->m_wanted);
    if (!filtered || capture->m_wanted(message)) {
        QMutexLocker locker(&capture->m_mutex);
        capture->m_lines.append(message);
        if (filtered)
            return;
    }
    if (capture->m_previous)
        capture->m_previous(type, context, message);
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
