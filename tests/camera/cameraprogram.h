#ifndef CAMERAPROGRAM_H
#define CAMERAPROGRAM_H

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QVariant>

#include "camera/cdevicedescription.h"

class ClientSandbox;

// What the camera's tests of the whole program read from grabs of its
// windows.
namespace CameraShots {
// The video widget in a grab of the Minicam window: all that is not the
// window's own background (its top-left corner) around it.
QRect videoArea(const QImage &shot);
// The 4:3 rectangle that shows the picture in that grab.
QRect pictureArea(const QImage &shot);
// Pixels of an area dark enough to be the text of an enabled widget.
int darkPixels(const QImage &image, const QRect &area);
// Equal but for what scaling or JPEG does to a flat colour.
bool near(const QColor &a, const QColor &b, int tolerance = 12);
QString colours(const QList<QColor> &list);
} // namespace CameraShots

// The preferences dialog, in its own coordinates (a fixed size): the tree's
// rows and the buttons, and the Snapshots page's camera group title, drawn
// dark while a camera is listed.
namespace CameraPreferences {
constexpr QPoint SnapshotsRow(90, 55);
constexpr QPoint MinicamRow(80, 123);
constexpr QPoint OkButton(748, 481);
constexpr QPoint ApplyButton(924, 481);
constexpr QRect CameraTitle(302, 198, 56, 15);
} // namespace CameraPreferences

// The camera pages of the preferences of a client run in the sandbox, and
// the settings they store.
class CameraProgram
{
public:
    explicit CameraProgram(const ClientSandbox &sandbox)
        : m_sandbox(sandbox)
    {
    }

    // The preferences of a running client opened from Tools; the dialog, 0
    // when it did not come.
    qulonglong openPreferences(qint64 pid) const;
    // Clicks a row of the tree until the log says its page is shown.
    bool showPage(qulonglong dialog, const QPoint &row, const QString &title) const;
    // Clicks a button and waits until the preferences were stored.
    bool store(qulonglong dialog, const QPoint &button) const;

    // A user setting stored before the client starts ("Minicam/mirrorMode").
    void preset(const QString &key, const QVariant &value) const;
    QVariant stored(const QString &key) const;
    CDeviceDescription storedCamera(const QString &key) const { return stored(key).value<CDeviceDescription>(); }

    // A minute of tracking with camera pictures of 640 x 480: alice signs
    // in, tracks "Logo work", the stand-in takes every snapshot, and the
    // client exits. Presets the settings and returns the arguments that run
    // the automation script.
    QStringList trackWithCamera() const;
    // The first snapshot (status "C_NORMAL") among requests: on a slow run
    // the start-up one may count as a sampling one. Empty when none.
    static QJsonObject firstSnapshot(const QList<QJsonObject> &requests);

    QString log() const;
    int count(const QString &text) const { return log().count(text); }
    // The log's camera and Minicam lines and its end, for a failure's
    // message.
    QString trail() const;
    // Keeps the client's log with the build's test artefacts, named after
    // the prefix and the test function that ends.
    void keepLog(const QString &prefix) const;

private:

    const ClientSandbox &m_sandbox;
};

#endif // CAMERAPROGRAM_H
