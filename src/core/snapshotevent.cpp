#include "snapshotevent.h"

SnapshotEvent::SnapshotEvent(const QString &memo, const QString &activeWindowTitle, const QImage &desktopImage, const QImage &cameraImage, bool playSound, const QString &soundFileName)
    : ZirkoEvent(ZirkoEvent::Snapshot)
    , m_memo(memo)
    , m_activeWindowTitle(activeWindowTitle)
    , m_desktopImage(desktopImage)
    , m_cameraImage(cameraImage)
    , m_playSound(playSound)
    , m_soundFileName(soundFileName)
{
}

SnapshotEvent::~SnapshotEvent() = default;

SnapshotEvent *SnapshotEvent::clone() const
{
    return withAcceptedFlag(new SnapshotEvent(m_memo, m_activeWindowTitle, m_desktopImage, m_cameraImage, m_playSound, m_soundFileName));
}
