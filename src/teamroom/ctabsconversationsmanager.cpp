#include "ctabsconversationsmanager.h"

#include <QTabBar>

#include "core/texthelpers.h"
#include "core/trace.h"
#include "teamroom/cconversationwidget.h"
#include "teamroom/ctabwidget.h"

CTabsConversationsManager::CTabsConversationsManager(QObject *parent)
    : CAbstractConversationsManager(parent)
{
}

CTabsConversationsManager::~CTabsConversationsManager()
{
    delete mpTabWidget.data();
}

void CTabsConversationsManager::widgetAdded(CConversationWidget *widget, bool activate)
{
    mWidgets.append(widget);
    const bool alone = conversationsCount() == 1;
    setMenusVisible(alone);
    if (alone) {
        if (activate) {
            widget->show();
            centerWidget(widget);
        } else {
            showWithoutActivating(widget);
        }
        return;
    }
    createTabWidget();
    mpTabWidget->resize(widget->size());
    addWidgetsInTabs();
    centerWidget(mpTabWidget);
    const int last = mpTabWidget->count() - 1;
    qDebug() << Z_FUNC << ": at [1] tabs ==" << mpTabWidget->count();
    if (activate) {
        mpTabWidget->setCurrentIndex(last);
        mpTabWidget->show();
        return;
    }
    highlightTab(last);
    if (!mpTabWidget->isVisible()) {
        mpTabWidget->setAttribute(Qt::WA_ShowWithoutActivating, true);
        mpTabWidget->show();
    }
    alertWidget(mpTabWidget);
}

void CTabsConversationsManager::widgetActivateRequest(CConversationWidget *widget, bool activate)
{
    if (mpTabWidget) {
        const int index = mpTabWidget->indexOf(widget);
        if (index == -1) {
            qWarning() << Z_FUNC << ": widget is not contains in tab widget";
            return;
        }
        if (activate) {
            mpTabWidget->setCurrentIndex(index);
            return;
        }
        if (index != mpTabWidget->currentIndex())
            highlightTab(index);
        alertWidget(mpTabWidget);
        return;
    }
    if (mWidgets.isEmpty()) {
        qWarning() << Z_FUNC << ": no widgets found";
        return;
    }
    if (mWidgets.first())
        alertWidget(mWidgets.first());
}

void CTabsConversationsManager::createTabWidget()
{
    if (mpTabWidget)
        return;
    auto *tabs = new CTabWidget(qobject_cast<QWidget *>(parent()));
    tabs->setObjectName(QStringLiteral("conversationTabs"));
    mpTabWidget = tabs;
    connect(tabs, &QTabWidget::tabCloseRequested, this, &CTabsConversationsManager::handleTabCloseRequest);
    connect(tabs, &QTabWidget::currentChanged, this, &CTabsConversationsManager::handleCurrentTabChanged);
    connect(tabs, &CTabWidget::beforeClose, this, &CAbstractConversationsManager::clear);
    setTopLevel(tabs);
    tabs->setMovable(true);
    tabs->setTabsClosable(true);
}

void CTabsConversationsManager::addWidgetsInTabs()
{
    if (!mpTabWidget) {
        qWarning() << Z_FUNC << ": tab widget is null";
        return;
    }
    for (const QPointer<CConversationWidget> &widget : qAsConst(mWidgets)) {
        if (!widget)
            continue;
        // The tab shows the partner's name as the window title does.
        const int index = mpTabWidget->addTab(widget, widget->windowIcon(), escapeMnemonics(widget->friendUserName()));
        mpTabWidget->setTabContextMenu(index, widget->menu());
    }
}

void CTabsConversationsManager::setMenusVisible(bool visible)
{
    for (const QPointer<CConversationWidget> &widget : qAsConst(mWidgets)) {
        if (widget)
            widget->setMenuVisible(visible);
    }
}

void CTabsConversationsManager::highlightTab(int index)
{
    mpTabWidget->tabBar()->setTabTextColor(index, Qt::blue);
}

void CTabsConversationsManager::unhighlightTab(int index)
{
    mpTabWidget->tabBar()->setTabTextColor(index, mpTabWidget->palette().color(QPalette::Text));
}

void CTabsConversationsManager::handleTabCloseRequest(int index)
{
    auto *page = qobject_cast<CConversationWidget *>(mpTabWidget ? mpTabWidget->widget(index) : nullptr);
    if (!page) {
        qDebug() << Z_FUNC << ": widget is null";
        return;
    }
    mWidgets.removeAll(page);
    page->close();
    mpTabWidget->removeTab(index);
    if (mpTabWidget->count() != 1)
        return;
    // The last conversation goes on as a window of its own.
    auto *last = qobject_cast<CConversationWidget *>(mpTabWidget->widget(0));
    if (!last)
        return;
    last->setNotifyBeforeClose(false);
    mpTabWidget->removeTab(0);
    last->setParent(qobject_cast<QWidget *>(parent()));
    setTopLevel(last);
    last->readState();
    last->setNotifyBeforeClose(true);
    last->setMenuVisible(true);
    last->show();
    centerWidget(last);
    mpTabWidget->deleteLater();
    mpTabWidget.clear();
    qDebug() << Z_FUNC << ": at [1] back to a window of its own";
}

void CTabsConversationsManager::handleCurrentTabChanged(int index)
{
    QWidget *page = mpTabWidget ? mpTabWidget->widget(index) : nullptr;
    if (!page)
        return;
    mpTabWidget->setWindowTitle(page->windowTitle());
    unhighlightTab(index);
}
