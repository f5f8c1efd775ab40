#include "cdesktoppixmap.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/imagehelpers.h"
#include "core/trace.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

namespace {
const char *const Group = "DesktopPixmap";
const char *const GeometryKey = "geometry";
} // namespace

CDesktopPixmap::CDesktopPixmap(QWidget *parent)
    : QLabel(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CDesktopPixmap"));
    setWindowIcon(resourceIcon(QStringLiteral("app.png")));
    move(0, 0);
    mpMoveAction = new QAction(tr("Move icon"), this);
    mpMoveAction->setObjectName(QStringLiteral("moveIconAction"));
    mpMoveAction->setCheckable(true);
    connect(mpMoveAction, &QAction::toggled, this, &CDesktopPixmap::setMoveMode);
    readSettings();
}

CDesktopPixmap::~CDesktopPixmap()
{
    writeSettings();
}

void CDesktopPixmap::setContextMenu(QMenu *menu)
{
    mpContextMenu = menu;
}

void CDesktopPixmap::setPixmap(const QPixmap &pixmap)
{
    QLabel::setPixmap(pixmap);
    resize(pixmap.size());
}

void CDesktopPixmap::setClosable(bool closable)
{
    mClosable = closable;
}

void CDesktopPixmap::setMoveMode(bool on)
{
    mMoveMode = on;
    setCursor(on ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

QPoint CDesktopPixmap::clampedPosition(const QPoint &target, const QRect &available, const QSize &size)
{
    // Counted from the screen's own edges, so a screen that does not start
    // at 0 keeps the icon.
    QPoint position = target;
    if (position.x() < available.left())
        position.setX(available.left());
    else if (position.x() > available.left() + available.width())
        position.setX(available.left() + available.width() - size.width());
    if (position.y() < available.top())
        position.setY(available.top());
    else if (position.y() > available.top() + available.height())
        position.setY(available.top() + available.height() - size.height());
    return position;
}

void CDesktopPixmap::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (!mMoveMode) {
            emit activated(QSystemTrayIcon::Trigger);
        } else {
            setCursor(Qt::ClosedHandCursor);
            mDragOffset = event->globalPos() - pos();
        }
    } else if (event->button() == Qt::RightButton) {
        QMenu menu;
        menu.addAction(mpMoveAction);
        menu.addSeparator();
        if (mpContextMenu)
            menu.addActions(mpContextMenu->actions());
        menu.exec(event->globalPos());
    }
}

void CDesktopPixmap::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    if (!mMoveMode)
        return;
    QScreen *screen = QGuiApplication::screenAt(pos());
    if (!screen)
        screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    move(clampedPosition(event->globalPos() - mDragOffset, available, size()));
}

void CDesktopPixmap::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (mMoveMode)
        mpMoveAction->setChecked(false);
}

void CDesktopPixmap::closeEvent(QCloseEvent *event)
{
    qDebug() << Z_FUNC << ": at [1] closable ==" << mClosable;
    if (mClosable)
        event->accept();
    else
        event->ignore();
}

void CDesktopPixmap::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(QLatin1String(Group));
    const QByteArray geometry = settings.value(QLatin1String(GeometryKey)).toByteArray();
    settings.endGroup();
    if (!geometry.isNull())
        restoreGeometry(geometry);
}

void CDesktopPixmap::writeSettings()
{
    qDebug() << Z_FUNC << ": at [1] pos ==" << pos();
    CSettingsV2RW settings;
    settings.beginGroup(QLatin1String(Group));
    settings.setValue(QLatin1String(GeometryKey), saveGeometry());
    settings.endGroup();
}
