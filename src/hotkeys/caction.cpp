#include "caction.h"

#include <QAction>

#include "core/trace.h"
#include "hotkeys/caction_p.h"
#include "hotkeys/cglobalshortcut.h"
#include "hotkeys/cglobalshortcutmanager.h"

CActionPrivate::CActionPrivate(CAction *q)
    : q_ptr(q)
{
}

void CActionPrivate::refresh()
{
    if (!mpAction)
        return;
    mpAction->setData(mText);
    mpAction->setText(mText + QLatin1Char(' ') + mCurrent.toString(true));
}

void CActionPrivate::connectSignals()
{
    Q_Q(CAction);
    if (mpShortcut && !mActivateConnection)
        mActivateConnection = QObject::connect(mpShortcut, SIGNAL(activate()), q, SLOT(_q_handleActivate()));
    if (mpAction && !mTriggerConnection)
        mTriggerConnection = QObject::connect(mpAction.data(), &QAction::triggered, q, &CAction::triggered);
}

void CActionPrivate::disconnectSignals()
{
    QObject::disconnect(mActivateConnection);
    QObject::disconnect(mTriggerConnection);
    mActivateConnection = QMetaObject::Connection();
    mTriggerConnection = QMetaObject::Connection();
}

void CActionPrivate::_q_handleActivate()
{
    const bool enabled = mpAction && mpAction->isEnabled();
    qDebug() << Z_FUNC << mText << ": action is enabled =" << enabled;
    if (enabled)
        mpAction->activate(QAction::Trigger);
}

void CActionPrivate::_q_grabRefused()
{
    qWarning().noquote() << QStringLiteral("CAction: the hotkey %1 of \"%2\" is taken by another program")
                                .arg(mCurrent.toString(true), mText);
}

CAction::CAction(QObject *parent)
    : QObject(parent)
    , d_ptr(new CActionPrivate(this))
{
    Q_D(CAction);
    d->mpAction = new QAction(this);
    d->refresh();
}

CAction::CAction(const QString &text, QObject *parent)
    : CAction(parent)
{
    setText(text);
}

CAction::~CAction()
{
    Q_D(CAction);
    qDebug().noquote().nospace() << "CAction::~CAction(" << d->mText << ");";
    // The global shortcut goes with the children and releases its grab.
}

QString CAction::text() const
{
    return d_func()->mText;
}

CKeyComb CAction::shortcut() const
{
    return d_func()->mCurrent;
}

CKeyComb CAction::defaultShortcut() const
{
    return d_func()->mDefault;
}

QAction *CAction::action() const
{
    return d_func()->mpAction;
}

CKeyComb CAction::activeShortcut() const
{
    Q_D(const CAction);
    CGlobalShortcutManager *manager = CGlobalShortcutManager::instance();
    if (manager->isRegistered(d->mCurrent))
        return d->mCurrent;
    if (manager->isRegistered(d->mDefault))
        return d->mDefault;
    return CKeyComb();
}

bool CAction::isGrabbed() const
{
    Q_D(const CAction);
    return d->mpShortcut && d->mpShortcut->shortcut() == d->mCurrent && d->mpShortcut->isGrabbed();
}

bool CAction::isEnabled() const
{
    return d_func()->mEnabled;
}

void CAction::setAction(QAction *action)
{
    Q_D(CAction);
    if (!action || action == d->mpAction)
        return;
    d->disconnectSignals();
    // Only its own: one given earlier stays the caller's.
    if (d->mpAction && d->mpAction->parent() == this)
        delete d->mpAction.data();
    d->mpAction = action;
    setEnabled(d->mEnabled);
    d->refresh();
}

void CAction::setText(const QString &text)
{
    Q_D(CAction);
    d->mText = text;
    d->refresh();
}

void CAction::setDefaultShortcut(CKeyComb shortcut)
{
    Q_D(CAction);
    d->mDefault = shortcut;
    if (d->mCurrent.isEmpty())
        d->mCurrent = shortcut;
    d->refresh();
}

void CAction::setShortcut(CKeyComb shortcut)
{
    Q_D(CAction);
    d->mCurrent = shortcut;
    if (d->mpShortcut) {
        d->mpShortcut->setShortcut(shortcut);
    } else if (d->mEnabled) {
        d->mpShortcut = new CGlobalShortcut(shortcut, this);
        connect(d->mpShortcut, SIGNAL(grabRefused()), this, SLOT(_q_grabRefused()));
        d->connectSignals();
        // Refused while it registered, before the connection above.
        if (d->mpShortcut->isRefused())
            d->_q_grabRefused();
    } else {
        // Disabled from the start: registered, but nothing grabbed.
        d->mpShortcut = new CGlobalShortcut(this);
        connect(d->mpShortcut, SIGNAL(grabRefused()), this, SLOT(_q_grabRefused()));
        d->mpShortcut->setEnabled(false);
        d->mpShortcut->setShortcut(shortcut);
    }
    d->refresh();
}

void CAction::setEnabled(bool enabled)
{
    Q_D(CAction);
    qDebug() << Z_FUNC << "(" << d->mText << "): enabled == " << enabled;
    d->mEnabled = enabled;
    qDebug() << Z_FUNC << "(" << d->mText << "): mEnabled == " << d->mEnabled;
    if (enabled) {
        qDebug() << Z_FUNC << "(" << d->mText << "): connect signals and slots";
        d->connectSignals();
    } else {
        qDebug() << Z_FUNC << "(" << d->mText << "): disconnect signals and slots";
        d->disconnectSignals();
    }
    // A command that cannot run leaves its combination to the other
    // programs; switched on, it grabs it again.
    if (d->mpShortcut)
        d->mpShortcut->setEnabled(enabled);
    if (d->mpAction)
        d->mpAction->setEnabled(enabled);
}

#include "moc_caction.cpp"
