#include "sssavedballoon.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>

SSSavedBalloon::SSSavedBalloon(QWidget *parent)
    : Popup(parent)
{
    setUserInfo(tr("Zirko Screensnap"));
    setUserDataAlignment(Qt::AlignLeft);
}

QRect SSSavedBalloon::messageRect() const
{
    return QRect(userInfoRect().bottomLeft(), QSize(width() - 2 * spacing(), height() / 2 - spacing()));
}

QRect SSSavedBalloon::openFolderRect() const
{
    return QRect(0, messageRect().bottom() - spacing(), width(), fontMetrics().height());
}

QRect SSSavedBalloon::viewRect() const
{
    return QRect(0, openFolderRect().bottom() + spacing(), width(), fontMetrics().height());
}

QString SSSavedBalloon::message() const
{
    const QString folder = QFileInfo(mFileName).absolutePath();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return tr("Image\nhas been saved %1").arg(QDir(folder) == QDir(desktop) ? tr("on desktop") : tr("locally"));
}

void SSSavedBalloon::setFileName(const QString &fileName)
{
    mFileName = fileName;
}

void SSSavedBalloon::paintEvent(QPaintEvent *event)
{
    Popup::paintEvent(event);
    QPainter painter(this);
    painter.drawText(messageRect(), Qt::AlignHCenter | Qt::AlignVCenter, message());
    QFont underlined = painter.font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(Qt::blue);
    painter.drawText(openFolderRect(), Qt::AlignHCenter, tr("Open folder"));
    painter.drawText(viewRect(), Qt::AlignHCenter, tr("View"));
}

void SSSavedBalloon::mousePressEvent(QMouseEvent *event)
{
    Popup::mousePressEvent(event);
    // Our own file: local-file URLs, so that blanks, "#", "?" and "%" in
    // the path survive.
    if (openFolderRect().contains(event->pos()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(mFileName).absolutePath()));
    else if (viewRect().contains(event->pos()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(mFileName).absoluteFilePath()));
}

void SSSavedBalloon::mouseMoveEvent(QMouseEvent *event)
{
    Popup::mouseMoveEvent(event);
    const bool link = openFolderRect().contains(event->pos()) || viewRect().contains(event->pos());
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
