#include "busrecorder.h"

#include "core/zirkoeventmanager.h"

#include <QCoreApplication>

BusRecorder::BusRecorder(const QList<ZirkoEvent::ZirkoType> &types)
{
    ZirkoEventManager::instance()->registerReceiver(this, types);
}

BusRecorder::~BusRecorder() = default;

void BusRecorder::customEvent(QEvent *event)
{
    m_events.emplace_back(static_cast<ZirkoEvent *>(event)->clone());
}

QList<const ZirkoEvent *> BusRecorder::all()
{
    QCoreApplication::sendPostedEvents(this);
    QList<const ZirkoEvent *> result;
    for (const auto &event : m_events)
        result << event.get();
    return result;
}

QList<int> BusRecorder::types()
{
    QList<int> result;
    for (const ZirkoEvent *event : all())
        result << int(event->type());
    return result;
}

int BusRecorder::count(ZirkoEvent::ZirkoType type)
{
    return types().count(int(type));
}

void BusRecorder::clear()
{
    QCoreApplication::sendPostedEvents(this);
    m_events.clear();
}
