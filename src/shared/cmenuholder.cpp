#include "cmenuholder.h"

#include "core/trace.h"

#include <QAction>
#include <QMenu>
#include <QTimerEvent>

CMenuHolder::CMenuHolder(QMenu *source)
    : QObject(nullptr)
    , mpSourceMenu(source)
{
    setMenu(source);
}

CMenuHolder::~CMenuHolder()
{
    freeTimer();
}

QMenu *CMenuHolder::menu() const
{
    return mpMenu;
}

QMenu *CMenuHolder::sourceMenu() const
{
    return mpSourceMenu;
}

void CMenuHolder::setMenu(QMenu *menu)
{
    if (!menu)
        return;
    mpSourceMenu = menu;
    menu->installEventFilter(this);

    if (mpMenu && mpMenu->title() != menu->title())
        freeMenu();
    if (!mpMenu)
        mpMenu = new QMenu(menu->title(), menu->parentWidget());
    else
        mpMenu->clear();

    menu->setObjectName(QStringLiteral("Source menu"));
    mpMenu->setObjectName(QStringLiteral("Clone of the menu"));

    disconnect(mShowConnection);
    mShowConnection = connect(mpMenu.data(), &QMenu::aboutToShow, this, &CMenuHolder::handleMenuShow);

    copyMenu(mpSourceMenu, mpMenu);
    initTimer();
}

void CMenuHolder::resetMenu()
{
    setMenu(mpSourceMenu);
}

void CMenuHolder::freeMenu()
{
    delete mpMenu.data();
}

bool CMenuHolder::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}

void CMenuHolder::copyMenu(QMenu *from, QMenu *to)
{
    if (!from || !to)
        return;
    to->clear();
    to->setEnabled(from->isEnabled());
    const QList<QAction *> actions = from->actions();
    for (QAction *source : actions) {
        QAction *copy = to->addAction(source->text());
        copy->setCheckable(source->isCheckable());
        copy->setChecked(source->isChecked());
        copy->setEnabled(source->isEnabled());
        connect(copy, SIGNAL(triggered()), source, SIGNAL(triggered()));
        connect(copy, &QAction::toggled, source, &QAction::setChecked);
        connect(copy, &QAction::triggered, source, &QAction::setChecked);
    }
}

void CMenuHolder::copyEnabled(QMenu *from, QMenu *to)
{
    if (from && to)
        to->setEnabled(from->isEnabled());
}

void CMenuHolder::handleMenuShow()
{
    copyMenu(mpSourceMenu, mpMenu);
    qDebug() << Z_FUNC << ": actions count =" << (mpMenu ? mpMenu->actions().size() : 0);
}

void CMenuHolder::initTimer()
{
    if (mTimerId == -1)
        mTimerId = startTimer(2000);
    qDebug() << Z_FUNC << ": timer id =" << mTimerId;
}

void CMenuHolder::freeTimer()
{
    if (mTimerId != -1) {
        killTimer(mTimerId);
        mTimerId = -1;
    }
}

void CMenuHolder::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mTimerId) {
        if (mpMenu && mpSourceMenu) {
            if (mpMenu->actions().size() == mpSourceMenu->actions().size())
                copyEnabled(mpSourceMenu, mpMenu);
            else
                copyMenu(mpSourceMenu, mpMenu);
        } else {
            freeTimer();
        }
    }
    QObject::timerEvent(event);
}
