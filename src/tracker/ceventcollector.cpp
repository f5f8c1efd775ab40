#include "ceventcollector.h"

#include "core/cbiasedtime.h"

CEventCollector::CEventCollector(QObject *parent)
    : QObject(parent)
{
}

QByteArray CEventCollector::serialize() const
{
    QByteArray lines;
    for (const Entry &entry : m_entries) {
        if (!lines.isEmpty())
            lines += ",\r\n";
        lines += QByteArray::number(entry.time.toSecsSinceEpoch()) + ',' + QByteArray::number(entry.keyboard)
                 + ',' + QByteArray::number(entry.mouse);
    }
    return lines;
}

void CEventCollector::clear()
{
    m_entries.clear();
    m_keyboard = 0;
    m_mouse = 0;
}

void CEventCollector::appendEvents(int keyboard, int mouse)
{
    const QDateTime now = CBiasedTime::currentDateTimeUtc();
    m_keyboard += keyboard;
    m_mouse += mouse;
    for (Entry &entry : m_entries) {
        if (entry.time.time().hour() == now.time().hour() && entry.time.time().minute() == now.time().minute()) {
            entry.keyboard = keyboard;
            entry.mouse = mouse;
            return;
        }
    }
    m_entries.append({keyboard, mouse, now});
}
