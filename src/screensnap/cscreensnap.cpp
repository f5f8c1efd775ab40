#include "cscreensnap.h"

#include "core/trace.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"

#include <QAction>
#include <QMenu>

CScreensnap::CScreensnap(QObject *parent)
    : QObject(parent)
    , mpMenu(new QMenu(tr("Screensnap")))
{
    mpMenu->setObjectName(QStringLiteral("screensnapMenu"));
    addSnapAction(tr("Snap the whole screen"), QString());
    addSnapAction(tr("Snap the active window"), QStringLiteral("Ctrl+Alt+[A]"));
    addSnapAction(tr("Snap the display under mouse"), QStringLiteral("Ctrl+Alt+[S]"));
}

// The menu has no parent: it is shown in menus of several windows.
CScreensnap::~CScreensnap()
{
    delete mpMenu;
}

CAction *CScreensnap::addSnapAction(const QString &text, const QString &shortcut)
{
    auto *action = new CAction(text, this);
    if (!shortcut.isEmpty())
        action->setDefaultShortcut(CKeyComb(shortcut));
    connect(action, &CAction::triggered, this, [text] { qDebug() << "CScreensnap:" << text << "requested"; });
    CHotkeysManager::instance()->addAction(action);
    mpMenu->addAction(action->action());
    return action;
}
