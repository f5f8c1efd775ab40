#include "cstandardconversationsmanager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "core/trace.h"
#include "teamroom/cconversationwidget.h"

CStandardConversationsManager::CStandardConversationsManager(QObject *parent)
    : CAbstractConversationsManager(parent)
    , mOffsetY(0)
    , mOffsetX(0)
{
}

void CStandardConversationsManager::widgetAdded(CConversationWidget *widget, bool activate)
{
    if (activate) {
        placeWidget(widget);
        widget->show();
    } else {
        showWithoutActivating(widget);
    }
}

void CStandardConversationsManager::widgetActivateRequest(CConversationWidget *widget, bool activate)
{
    Q_UNUSED(activate)
    alertWidget(widget);
}

void CStandardConversationsManager::placeWidget(QWidget *widget)
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    if (mOffsetY == 0)
        mOffsetY = area.top();
    if (mOffsetX == 0)
        mOffsetX = area.left();
    const QPoint position(mOffsetX, mOffsetY);
    // Height and width of the area against the far edges: a window that
    // crosses them is still put there, the next one starts again.
    if (area.height() < position.y() + widget->height())
        mOffsetY = 0;
    else
        mOffsetY += 30;
    if (area.width() < position.x() + widget->frameGeometry().width())
        mOffsetX = area.left();
    else
        mOffsetX += 20;
    qDebug() << Z_FUNC << ": at [1] position =" << position;
    widget->move(position);
}
