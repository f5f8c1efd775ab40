#ifndef BUSRECORDER_H
#define BUSRECORDER_H

#include <QList>
#include <QObject>
#include <memory>
#include <vector>

#include "core/zirkoevent.h"

// Hears the event bus for the given types and keeps a copy of every event
// that reaches it, in order of arrival.
//
//     BusRecorder bus({ZirkoEvent::Snapshot, ZirkoEvent::ChangeTTStateRequest});
//     ... run the code ...
//     QCOMPARE(bus.types(), ...);
class BusRecorder : public QObject
{
public:
    explicit BusRecorder(const QList<ZirkoEvent::ZirkoType> &types);
    ~BusRecorder() override;

    // The types heard so far, after delivering what the bus has posted here.
    QList<int> types();
    int count(ZirkoEvent::ZirkoType type);
    // The events of one type, as that event class.
    template<typename T>
    QList<const T *> events(ZirkoEvent::ZirkoType type)
    {
        QList<const T *> result;
        for (const ZirkoEvent *event : all()) {
            if (event->type() == QEvent::Type(type))
                result << static_cast<const T *>(event);
        }
        return result;
    }
    void clear();

protected:
    void customEvent(QEvent *event) override;

private:
    QList<const ZirkoEvent *> all();

    std::vector<std::unique_ptr<ZirkoEvent>> m_events;
};

#endif // BUSRECORDER_H
