#include "cteamroom.h"
#include "cteamroom_p.h"

#include "core/ateventevent.h"
#include "core/contractchangedevent.h"
#include "core/contratslistevent.h"
#include "core/cuserdata.h"
#include "core/exitrequestevent.h"
#include "core/servermaintenanceevent.h"
#include "core/signedin.h"
#include "core/signinevent.h"
#include "core/cwindowsystem.h"
#include "core/zirko.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "teamroom/cloggininwidget.h"
#include "teamroom/cloginwidget.h"
#include "teamroom/owntile.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QVBoxLayout>

CTeamRoomPrivate::CTeamRoomPrivate(CTeamRoom *q)
    : q_ptr(q)
{
}

void CTeamRoomPrivate::setupUi()
{
    Q_Q(CTeamRoom);
    mLayout = new QVBoxLayout(q);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(0);

    tileWidget = new OwnTile(q);
    tileWidget->setObjectName(QStringLiteral("tileWidget"));
    // The tile keeps its own height; the roster below takes the rest.
    tileWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tileWidget->hide();
    mLayout->addWidget(tileWidget);

    loggininplaceholder = new QWidget(q);
    loggininplaceholder->setObjectName(QStringLiteral("loggininplaceholder"));
    auto *stripLayout = new QHBoxLayout(loggininplaceholder);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    widget = new CLogginInWidget(loggininplaceholder);
    widget->setObjectName(QStringLiteral("widget"));
    stripLayout->addWidget(widget);
    loggininplaceholder->hide();
    mLayout->addWidget(loggininplaceholder);

    rosterView = new QWidget(q);
    rosterView->setObjectName(QStringLiteral("rosterView"));
    mLayout->addWidget(rosterView, 1);
    mLayout->addStretch(0);

    QObject::connect(widget, SIGNAL(cancel_the_connection()), q, SIGNAL(sign_in_abort()));
    QObject::connect(widget, SIGNAL(cancel_the_connection()), q, SLOT(_q_handleCredentialsVerificationAborted()));

    mpSignInOutAction = new QAction(CTeamRoom::tr("Sign In"), q);
    mpSignInOutAction->setObjectName(QStringLiteral("signInOutAction"));
    QObject::connect(mpSignInOutAction, SIGNAL(triggered()), q, SLOT(_q_handleSignoutAction()));
    createViewMenu();
    createChatStatusActions();
    createMenus();
}

void CTeamRoomPrivate::createViewMenu()
{
    Q_Q(CTeamRoom);
    mpViewMenu = new QMenu(CTeamRoom::tr("View"), q);
    mpViewMenu->setObjectName(QStringLiteral("viewMenu"));
    mpShowOfflineAction = mpViewMenu->addAction(CTeamRoom::tr("Show offline users"));
    mpShowOfflineAction->setCheckable(true);
    mpShowOfflineAction->setShortcut(QKeySequence(CTeamRoom::tr("Ctrl+H")));
    QAction *group = mpViewMenu->addAction(CTeamRoom::tr("Group users by team"));
    group->setShortcut(QKeySequence(CTeamRoom::tr("Ctrl+G")));
    group->setCheckable(true);
    group->setEnabled(false);
    mpViewMenu->addSeparator();
    // The roster view brings what these act on.
    mpViewMenu->addAction(CTeamRoom::tr("Expand all"));
    mpViewMenu->addAction(CTeamRoom::tr("Collapse all"));
}

void CTeamRoomPrivate::createChatStatusActions()
{
    Q_Q(CTeamRoom);
    mpChatStatusGroup = new QActionGroup(q);
    mpChatStatusGroup->setExclusive(true);
    const QList<QPair<QString, int>> statuses{{CTeamRoom::tr("Available"), int(Zirko::Available)},
                                              {CTeamRoom::tr("Busy"), int(Zirko::Busy)}};
    for (const auto &status : statuses) {
        auto *action = new QAction(status.first, q);
        action->setData(status.second);
        action->setCheckable(true);
        QObject::connect(action, SIGNAL(triggered()), q, SLOT(_q_handleChatStatusAction()));
        mpChatStatusGroup->addAction(action);
        mChatStatusActions << action;
    }
}

void CTeamRoomPrivate::createMenus()
{
    Q_Q(CTeamRoom);
    mpTeamRoomMenu = new QMenu(q);
    mpTeamRoomMenu->setObjectName(QStringLiteral("teamRoomMenu"));
    mpChatStatusMenu = new QMenu(CTeamRoom::tr("Chat status"), mpTeamRoomMenu);
    mpChatStatusMenu->addActions(mChatStatusActions);
    mpChatStatusEntry = mpTeamRoomMenu->addMenu(mpChatStatusMenu);
    mpSelectTeamMenu = new QMenu(CTeamRoom::tr("Select team"), mpTeamRoomMenu);
    mpTeamRoomMenu->addMenu(mpSelectTeamMenu);
    mpSeparator = mpTeamRoomMenu->addSeparator();
    mpTeamRoomMenu->addAction(mpSignInOutAction);
}

void CTeamRoomPrivate::setContracts(const QList<Contract> &contracts)
{
    Q_Q(CTeamRoom);
    if (contracts.isEmpty())
        return;
    if (!mpTeamGroup) {
        mpTeamGroup = new QActionGroup(q);
        mpTeamGroup->setExclusive(true);
    }
    // Actions that the main window's menu shows as well live on there
    // until it lets them go.
    for (QAction *action : qAsConst(mTeamActions)) {
        mpSelectTeamMenu->removeAction(action);
        if (action->associatedWidgets().isEmpty())
            delete action;
        else
            mpTeamGroup->removeAction(action);
    }
    mTeamActions.clear();
    mContracts = contracts;
    for (const Contract &contract : contracts) {
        bool known = false;
        for (const QAction *action : qAsConst(mTeamActions)) {
            if (action->data().value<Contract>().title().compare(contract.title(), Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
        }
        if (known)
            continue;
        QString text = contract.title();
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *action = new QAction(text, mpSelectTeamMenu);
        action->setCheckable(true);
        action->setData(QVariant::fromValue(contract));
        mTeamActions << action;
        mpTeamGroup->addAction(action);
        mpSelectTeamMenu->addAction(action);
    }
    checkActionForCurrentContract(CUserData::currentContract());
    emit q->contractsMenuUpdated();
}

void CTeamRoomPrivate::checkActionForCurrentContract(const Contract &contract)
{
    for (QAction *action : qAsConst(mTeamActions)) {
        const bool same = action->data().value<Contract>() == contract;
        action->setChecked(same);
        if (same)
            break;
    }
}

void CTeamRoomPrivate::_q_handleChatStatusAction()
{
    Q_Q(CTeamRoom);
    auto *action = qobject_cast<QAction *>(q->sender());
    if (!action) {
        qWarning() << "CTeamRoomPrivate: can't get sender for chat status action";
        return;
    }
    // The chat client brings the presence; until then the choice is traced.
    qDebug() << Z_FUNC << ": status ==" << action->data().toInt();
}

void CTeamRoomPrivate::_q_handleSignoutAction()
{
    Q_Q(CTeamRoom);
    if (mpSignInOutAction->text() == CTeamRoom::tr("Sign Out")) {
        qDebug() << Z_FUNC << ": sign out";
        mpSignInOutAction->setText(CTeamRoom::tr("Sign In"));
        tileWidget->hide();
        setSignedIn(false);
        ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1));
    } else {
        emit q->signIn();
    }
    rosterView->show();
    if (mpLoginWidget)
        mpLoginWidget->show();
    else
        createSignInWidget();
}

void CTeamRoomPrivate::createSignInWidget()
{
    Q_Q(CTeamRoom);
    if (mpLoginWidget)
        return;
    auto *login = new CLoginWidget(q);
    login->setObjectName(QStringLiteral("CLoginWidget"));
    mpLoginWidget = login;
    QObject::connect(login, SIGNAL(tryToVerifyCredentials()), q, SLOT(_q_showLogginWidget()));
    QObject::connect(login, SIGNAL(tryToVerifyCredentials()), login, SLOT(hide()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_showOwnTile()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_connectToServer()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_showRoster()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_sendSignInEvent()));
    QObject::connect(login, SIGNAL(error(QString)), q, SLOT(_q_handleCredentialsVerificationError(QString)));
    QObject::connect(login, SIGNAL(serverMaintenance(bool)), q, SLOT(_q_sendMaintenanceEvent(bool)));
    QObject::connect(login, SIGNAL(authError()), rosterView, SLOT(show()));
    QObject::connect(q, SIGNAL(sign_in_abort()), login, SLOT(abort()));
    // The form sits above the roster's place.
    mLayout->insertWidget(mLayout->indexOf(rosterView), login);
    QMetaObject::invokeMethod(login, "initialize", Qt::QueuedConnection);
}

void CTeamRoomPrivate::_q_showLogginWidget()
{
    qDebug() << Z_FUNC;
    tileWidget->hide();
    rosterView->hide();
    loggininplaceholder->show();
}

void CTeamRoomPrivate::_q_handleCredentialsVerificationAborted()
{
    qDebug() << Z_FUNC;
    loggininplaceholder->hide();
    if (mpLoginWidget) {
        rosterView->show();
        mpLoginWidget->show();
    }
}

void CTeamRoomPrivate::_q_handleCredentialsVerificationError(const QString &message)
{
    qDebug() << Z_FUNC << ":" << message;
    _q_handleCredentialsVerificationAborted();
    ZirkoEventManager::instance()->sendEvent(
        new ATeventEvent({QStringLiteral("event"), QStringLiteral("messagebox"), QStringLiteral("invalid_credentials")}));
}

void CTeamRoomPrivate::_q_showOwnTile()
{
    qDebug() << Z_FUNC;
    tileWidget->show();
}

void CTeamRoomPrivate::_q_connectToServer()
{
    // The chat client comes with the team room proper.
    qDebug() << Z_FUNC << ": no chat client yet";
    mpSignInOutAction->setText(CTeamRoom::tr("Sign Out"));
}

void CTeamRoomPrivate::_q_showRoster()
{
    qDebug() << Z_FUNC;
    loggininplaceholder->hide();
    if (mpLoginWidget)
        mpLoginWidget->hide();
}

void CTeamRoomPrivate::_q_sendSignInEvent()
{
    Q_Q(CTeamRoom);
    qDebug() << Z_FUNC;
    ZirkoEventManager::instance()->sendEvent(new SignInEvent(true), q);
}

void CTeamRoomPrivate::_q_sendMaintenanceEvent(bool on)
{
    Q_Q(CTeamRoom);
    qDebug() << Z_FUNC << ": on ==" << on;
    ZirkoEventManager::instance()->sendEvent(new ServerMaintenanceEvent(on), q);
}

CTeamRoom::CTeamRoom(QWidget *parent)
    : QWidget(parent)
    , d_ptr(new CTeamRoomPrivate(this))
{
    Q_D(CTeamRoom);
    setObjectName(QStringLiteral("CTeamRoom"));
    d->setupUi();
    d->createSignInWidget();
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ExitRequest, ZirkoEvent::OpenTeamRoomWindowRequest,
                                           ZirkoEvent::ContractsListLodaed, ZirkoEvent::ContractChanged});
}

CTeamRoom::~CTeamRoom()
{
    ZirkoEventManager::instance()->removeReceiver(this);
}

void CTeamRoom::customEvent(QEvent *event)
{
    Q_D(CTeamRoom);
    if (int(event->type()) == ZirkoEvent::ContractsListLodaed) {
        d->setContracts(static_cast<ContratsListEvent *>(event)->contracts());
        return;
    }
    if (int(event->type()) == ZirkoEvent::ContractChanged) {
        d->checkActionForCurrentContract(static_cast<ContractChangedEvent *>(event)->current());
        return;
    }
    if (int(event->type()) == ZirkoEvent::ExitRequest && static_cast<ExitRequestEvent *>(event)->kind() == 1) {
        qDebug() << Z_FUNC << ": signed out";
        setSignedIn(0);
        return;
    }
    if (int(event->type()) == ZirkoEvent::OpenTeamRoomWindowRequest) {
        QWidget *top = window();
        qDebug() << Z_FUNC << ": at [1] bring to front, state" << int(top->windowState());
        if (top->isMinimized())
            top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        CWindowSystem::bringToFront(top);
        return;
    }
    QWidget::customEvent(event);
}

CLoginWidget *CTeamRoom::loginWidget() const
{
    Q_D(const CTeamRoom);
    return d->mpLoginWidget.data();
}

QMenu *CTeamRoom::viewMenu() const
{
    Q_D(const CTeamRoom);
    return d->mpViewMenu;
}

QMenu *CTeamRoom::teamRoomMenu() const
{
    Q_D(const CTeamRoom);
    return d->mpTeamRoomMenu;
}

QList<QAction *> CTeamRoom::teamActions() const
{
    Q_D(const CTeamRoom);
    return d->mTeamActions;
}

QList<QAction *> CTeamRoom::chatStatusActions() const
{
    Q_D(const CTeamRoom);
    return d->mChatStatusActions;
}

QAction *CTeamRoom::signInOutAction() const
{
    Q_D(const CTeamRoom);
    return d->mpSignInOutAction;
}

void CTeamRoom::setTrackingAction(QAction *action)
{
    Q_D(CTeamRoom);
    if (d->mpTrackingAction)
        d->mpTeamRoomMenu->removeAction(d->mpTrackingAction);
    d->mpTrackingAction = action;
    if (action)
        d->mpTeamRoomMenu->insertAction(d->mpChatStatusEntry, action);
}

void CTeamRoom::addMenuAction(QAction *action)
{
    Q_D(CTeamRoom);
    d->mpTeamRoomMenu->insertAction(d->mpSeparator, action);
}

bool CTeamRoom::isChatClientConnected() const
{
    // No chat client yet.
    return false;
}

void CTeamRoom::handleSettingsChanged()
{
    qDebug() << Z_FUNC << ": the roster has no settings yet";
}

// One flag for the whole program: the tracker reads the same one.
void CTeamRoom::setSignedIn(int signedIn)
{
    ::setSignedIn(signedIn != 0);
}

int CTeamRoom::signedIn()
{
    return isSignedIn() ? 1 : 0;
}

#include "moc_cteamroom.cpp"
