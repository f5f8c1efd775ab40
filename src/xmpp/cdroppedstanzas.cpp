#include "cdroppedstanzas.h"

#include <QDebug>
#include <QTimer>

CDroppedStanzas::CDroppedStanzas(const QString &owner, QObject *parent)
    : QObject(parent)
    , mOwner(owner)
{
}

CDroppedStanzas::~CDroppedStanzas() = default;

void CDroppedStanzas::setInterval(int ms)
{
    mInterval = ms > 0 ? ms : 60000;
}

void CDroppedStanzas::note(const QString &kind, const QString &sender)
{
    Kind &entry = mKinds[kind];
    if (!entry.timer) {
        entry.timer = new QTimer(this);
        entry.timer->setSingleShot(true);
        connect(entry.timer, &QTimer::timeout, this, [this, kind] { flush(kind); });
    }
    if (entry.timer->isActive()) {
        ++entry.dropped;
        entry.lastSender = sender;
        return;
    }
    qWarning().nospace() << qPrintable(mOwner) << ": dropped " << qPrintable(kind) << ", from " << sender;
    entry.timer->start(mInterval);
}

void CDroppedStanzas::flush(const QString &kind)
{
    Kind &entry = mKinds[kind];
    if (entry.dropped == 0)
        return;
    qWarning().nospace() << qPrintable(mOwner) << ": dropped " << entry.dropped << " more " << qPrintable(kind)
                         << " in " << mInterval / 1000.0 << " s, the last from " << entry.lastSender;
    entry.dropped = 0;
    entry.lastSender.clear();
    // The next line waits its interval too.
    entry.timer->start(mInterval);
}
