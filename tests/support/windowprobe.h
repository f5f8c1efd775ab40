#ifndef WINDOWPROBE_H
#define WINDOWPROBE_H

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

// Looks at a shown top-level window from outside, as the X server and the
// window manager see it (xprop, xwininfo, ImageMagick's import).
namespace WindowProbe {
// _NET_WM_NAME, else WM_NAME.
QString title(const QWidget *window);
// Where the client window's top-left corner is on the screen (xwininfo).
QPoint position(const QWidget *window);
// Width and height of the client window (xwininfo).
QSize size(const QWidget *window);
// The minimum and maximum size of WM_NORMAL_HINTS; invalid when absent.
QSize minimumSize(const QWidget *window);
QSize maximumSize(const QWidget *window);
// Grabs the window into <build folder>/test-artefacts/<name>.png; returns
// the file name, empty when the grab failed.
QString grab(const QWidget *window, const QString &name);
// The same for a window of another program, by its X id.
QString grab(qulonglong window, const QString &name);
} // namespace WindowProbe

#endif // WINDOWPROBE_H
