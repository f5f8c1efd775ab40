#ifndef ZIRKOEVENTREGISTRATION_H
#define ZIRKOEVENTREGISTRATION_H

#include <QList>
#include <QString>

#include "core/zirkoevent.h"

// One application event type as start-up reserves it with the toolkit: its
// number and the name it is logged under. all() lists every type in the order
// in which start-up registers them.
//
//     for (const ZirkoEventRegistration &r : ZirkoEventRegistration::all())
//         qDebug() << qPrintable(r.logText()) << QEvent::registerEventType(r.type());
class ZirkoEventRegistration
{
public:
    ZirkoEventRegistration(ZirkoEvent::ZirkoType type, const QString &logName);

    ZirkoEvent::ZirkoType type() const { return m_type; }
    QString logName() const { return m_logName; }
    // "ZirkoEvent: register <name> event: "; the automation reply type has
    // always been logged without the word "event".
    QString logText() const;

    static QList<ZirkoEventRegistration> all();

private:
    ZirkoEvent::ZirkoType m_type;
    QString m_logName;
};

#endif // ZIRKOEVENTREGISTRATION_H
