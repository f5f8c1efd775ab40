#ifndef SNAPSHOTEVENT_H
#define SNAPSHOTEVENT_H

#include <QImage>
#include <QString>

#include "core/zirkoevent.h"

// One snapshot: memo, active window title, screen and camera pictures, and
// whether to play the notification sound. Not accepted when the time tracker
// announces a new snapshot; accepted when the snapshot pop-up hands it back
// for sending.
class SnapshotEvent : public ZirkoEvent
{
public:
    SnapshotEvent(const QString &memo, const QString &activeWindowTitle, const QImage &desktopImage, const QImage &cameraImage, bool playSound, const QString &soundFileName);
    ~SnapshotEvent() override;

    SnapshotEvent *clone() const override;

    QString memo() const { return m_memo; }
    QString activeWindowTitle() const { return m_activeWindowTitle; }
    QImage desktopImage() const { return m_desktopImage; }
    QImage cameraImage() const { return m_cameraImage; }
    bool playSound() const { return m_playSound; }
    QString soundFileName() const { return m_soundFileName; }

private:
    QString m_memo;
    QString m_activeWindowTitle;
    QImage m_desktopImage;
    QImage m_cameraImage;
    bool m_playSound;
    QString m_soundFileName;
};

#endif // SNAPSHOTEVENT_H
