#ifndef CSCREENGRABBER_H
#define CSCREENGRABBER_H

#include <QImage>
#include <QObject>
#include <QRect>
#include <QVector>
#include <QWidget>

// Takes pictures of the X11 desktop: the monitor under the pointer, the
// whole desktop, or the X screen of the active window ([Snapshots]
// "snapActiveMonitor"). Knows one screen with one monitor, one screen
// spanning several monitors, and several X screens side by side. A grab the
// server refuses gives a null picture. GUI thread only.
class CScreenGrabber : public QObject
{
    Q_OBJECT
public:
    static CScreenGrabber *instance();

    // A region of a window as the X server shows it (other windows on top
    // included), from shared memory when the server offers it. Width or
    // height -1 reach the window's right or bottom edge.
    static QImage grabWindow(WId window, int x = 0, int y = 0, int width = -1, int height = -1);
    // The monitors of one X screen in its root window's coordinates; the
    // primary one first. The whole screen when the server names none.
    static QVector<QRect> monitors(int screen);

public slots:
    QImage grabWholeScreen();
    QImage grabActiveScreen();
    QImage createScreenshot();

private:
    explicit CScreenGrabber(QObject *parent = nullptr);
};

#endif // CSCREENGRABBER_H
