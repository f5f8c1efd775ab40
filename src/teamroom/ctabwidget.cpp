#include "ctabwidget.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

#include "core/trace.h"

CTabWidget::CTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
}

QMenu *CTabWidget::tabContextMenu(int index) const
{
    return mMenus.value(index).data();
}

void CTabWidget::setTabContextMenu(int index, QMenu *menu)
{
    if (index < 0 || index >= count() || index >= mMenus.size()) {
        qDebug().noquote() << Z_FUNC << ": index " + QString::number(index) + " out of range";
        return;
    }
    mMenus[index] = menu;
}

bool CTabWidget::eventFilter(QObject *object, QEvent *event)
{
    if (object == tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton) {
            for (int i = 0; i < tabBar()->count(); ++i) {
                if (!tabBar()->tabRect(i).contains(press->pos()))
                    continue;
                QPointer<QMenu> menu = mMenus.value(i);
                if (!menu)
                    break;
                menu->exec(press->globalPos());
                return true;
            }
        }
    }
    return QTabWidget::eventFilter(object, event);
}

void CTabWidget::closeEvent(QCloseEvent *event)
{
    emit beforeClose();
    deleteLater();
    QTabWidget::closeEvent(event);
}

void CTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    mMenus.insert(index, QPointer<QMenu>());
}

void CTabWidget::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    if (!mMenus.isEmpty() && index >= 0 && index < mMenus.size())
        mMenus.removeAt(index);
}
