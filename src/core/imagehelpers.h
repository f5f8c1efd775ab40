#ifndef IMAGEHELPERS_H
#define IMAGEHELPERS_H

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures of the embedded resources, named by their file name under
// ":/resources/images/", and the status icon for a chat status (the values
// of Zirko::ChatStatus) while tracking is on (working 1) or off. Every call
// loads the picture anew.
QIcon resourceIcon(const QString &name);
QPixmap resourcePixmap(const QString &name);
QImage resourceImage(const QString &name);
QString statusIconPath(int chatStatus, int working);
QImage statusImage(int chatStatus, int working);
QPixmap statusPixmap(int chatStatus, int working);
QIcon applicationIcon();
QPixmap applicationPixmap(const QSize &size = QSize(0, 0));
QPixmap noScreenshotPixmap();

#endif // IMAGEHELPERS_H
