#include "cteamroom.h"
#include "cteamroom_p.h"
#include "ui_cteamroom.h"

#include "core/ateventevent.h"
#include "core/chatstatusevent.h"
#include "account/contractchangedevent.h"
#include "account/contratslistevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/cwindowsystem.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/servermaintenanceevent.h"
#include "core/signedin.h"
#include "core/signinevent.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "core/useridleevent.h"
#include "core/zirkoeventmanager.h"
#include "shared/cglobalnotificator.h"
#include "teamroom/cloggininwidget.h"
#include "teamroom/cloginwidget.h"
#include "teamroom/crosterfiltermodel.h"
#include "teamroom/crostermodel.h"
#include "teamroom/crosterview.h"
#include "xmpp/cxmppclient.h"
#include "xmpp/cxmpppresence.h"
#include "xmpp/cxmppreconnectionmanager.h"
#include "xmpp/xmppchatclient.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMetaObject>

namespace {
const QString ErrorBoxKey = QStringLiteral("CTeamRoomPrivate");

CXmppPresence::Type presenceTypeOf(int status)
{
    switch (status) {
    case Zirko::NotAvailable:
        return CXmppPresence::NotAvailable;
    case Zirko::Away:
        return CXmppPresence::Away;
    case Zirko::Busy:
        return CXmppPresence::Bussy;
    case Zirko::Available:
        return CXmppPresence::Available;
    case Zirko::Online:
        return CXmppPresence::Online;
    default:
        return CXmppPresence::Offline;
    }
}

void postChatStatus(int status)
{
    ZirkoEventManager::instance()->sendEvent(new ChatStatusEvent(status));
}
} // namespace

CTeamRoomPrivate::CTeamRoomPrivate(CTeamRoom *q)
    : q_ptr(q)
{
}

CTeamRoomPrivate::~CTeamRoomPrivate()
{
    writeSettings();
    disconnectFromServer();
    delete ui;
}

void CTeamRoomPrivate::init()
{
    Q_Q(CTeamRoom);
    ui = new Ui::CTeamRoom;
    ui->setupUi(q);
    mpChatClient = new XmppChatClient(q);
    mpSignInOutAction = new QAction(CTeamRoom::tr("Sign In"), q);
    mpSignInOutAction->setObjectName(QStringLiteral("signInOutAction"));
    createViewMenu();
    createChatStatusActions();
    createMenus();
    ui->searchLineEdit->setEnabled(false);
    // The tile keeps to the top while nothing is shown below it.
    ui->gridLayout->setAlignment(ui->tileWidget, Qt::AlignTop);
    initModel();

    CXmppClient *client = mpChatClient->client();
    CRosterView *view = ui->rosterView;
    QObject::connect(mpSignInOutAction, SIGNAL(triggered()), q, SLOT(_q_handleSignoutAction()));
    QObject::connect(client, SIGNAL(networkError(CNetworkError)), q, SLOT(_q_handleNetworkError(CNetworkError)));
    QObject::connect(client, SIGNAL(xmppError(CXmppError)), q, SLOT(_q_handleXmppError(CXmppError)));
    QObject::connect(client, SIGNAL(streamError(QString)), q, SLOT(_q_handleProtocolError(QString)));
    QObject::connect(client, SIGNAL(connected()), q, SLOT(_q_handleClientConnected()));
    QObject::connect(client, SIGNAL(disconnected()), q, SLOT(_q_handleClientDisconnected()));
    QObject::connect(client, SIGNAL(messageReceived(CXmppMessage)), view, SLOT(setMessage(CXmppMessage)));
    QObject::connect(client, SIGNAL(chatStateReceived(CXmppChatState)), view, SLOT(setChatState(CXmppChatState)));
    QObject::connect(client, SIGNAL(presenceReceived(CXmppPresence)), view, SLOT(setPresence(CXmppPresence)));
    QObject::connect(view, SIGNAL(messageSendRequest(CXmppMessage)), client, SLOT(sendMessage(CXmppMessage)));
    QObject::connect(view, SIGNAL(chatStateSendRequest(CXmppChatState)), client,
                     SLOT(sendChatState(CXmppChatState)));
    QObject::connect(view, SIGNAL(showWorkDiaryRequest(QString)), q, SLOT(_q_showWorkDiary(QString)));
    QObject::connect(ui->widget, SIGNAL(cancel_the_connection()), q, SIGNAL(sign_in_abort()));
    QObject::connect(ui->widget, SIGNAL(cancel_the_connection()), q, SLOT(_q_handleCredentialsVerificationAborted()));

    ui->tileWidget->hide();
    ui->searchLineEdit->hide();
    ui->loggininplaceholder->hide();
    readSettings();
    createSignInWidget();
}

void CTeamRoomPrivate::createViewMenu()
{
    Q_Q(CTeamRoom);
    mpViewMenu = new QMenu(CTeamRoom::tr("View"), q);
    mpViewMenu->setObjectName(QStringLiteral("viewMenu"));
    mpViewMenu->addMenu(ui->rosterView->sortMenu());
    mpViewMenu->addSeparator();
    mpShowOfflineAction = mpViewMenu->addAction(CTeamRoom::tr("Show offline users"));
    mpShowOfflineAction->setCheckable(true);
    mpShowOfflineAction->setShortcut(QKeySequence(CTeamRoom::tr("Ctrl+H")));
    mpGroupByTeamAction = mpViewMenu->addAction(CTeamRoom::tr("Group users by team"));
    mpGroupByTeamAction->setShortcut(QKeySequence(CTeamRoom::tr("Ctrl+G")));
    mpGroupByTeamAction->setCheckable(true);
    mpGroupByTeamAction->setEnabled(false);
    mpViewMenu->addSeparator();
    QObject::connect(mpViewMenu->addAction(CTeamRoom::tr("Expand all")), SIGNAL(triggered()), ui->rosterView,
                     SLOT(expandAll()));
    QObject::connect(mpViewMenu->addAction(CTeamRoom::tr("Collapse all")), SIGNAL(triggered()), ui->rosterView,
                     SLOT(collapseAll()));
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

void CTeamRoomPrivate::initModel()
{
    Q_Q(CTeamRoom);
    if (!mpRosterModel) {
        mpRosterModel = new CRosterModel(q);
        CRosterModel *model = mpRosterModel.data();
        QObject::connect(model, SIGNAL(networkError(CNetworkError)), q, SLOT(_q_handleNetworkError(CNetworkError)));
        QObject::connect(model, SIGNAL(zirkoError(CZirkoNetworkError)), q,
                         SLOT(_q_handleZirkoError(CZirkoNetworkError)));
        QObject::connect(model, SIGNAL(networkTimeoutExpired()), q, SLOT(_q_handleTimeoutExpired()));
        QObject::connect(model, SIGNAL(apiLoaded()), ui->rosterView, SLOT(setProcessingNotifications()));
        QObject::connect(model, SIGNAL(rosterLoaded()), ui->rosterView, SLOT(expandAll()));
        QObject::connect(model, SIGNAL(rosterIsEmpty(bool)), q, SLOT(_q_handleRosterEmpty(bool)));
    }
    if (!mpFilterModel) {
        mpFilterModel = new CRosterFilterModel(q);
        QObject::connect(mpShowOfflineAction, &QAction::toggled, mpFilterModel.data(),
                         &CRosterFilterModel::setShowOfflineUsers);
    }
    mpFilterModel->setDynamicSortFilter(true);
    mpFilterModel->setSourceModel(mpRosterModel);
    mpRosterModel->setXmppClient(mpChatClient->client());
    ui->rosterView->setModel(mpFilterModel.data());
    ui->searchLineEdit->setModel(mpFilterModel.data());
    readSettings();
}

void CTeamRoomPrivate::readSettings()
{
    const bool show = CSettingsV2RO().value(QStringLiteral("TeamRoom/View/showOfflineUsers"), false).toBool();
    mpShowOfflineAction->setChecked(show);
    if (mpFilterModel)
        mpFilterModel->setShowOfflineUsers(show);
}

void CTeamRoomPrivate::writeSettings()
{
    if (!mpFilterModel) {
        qWarning() << Z_FUNC << ": filter model is null";
        return;
    }
    CSettingsV2RW settings;
    settings.setValue(QStringLiteral("TeamRoom/View/showOfflineUsers"), mpFilterModel->showOfflineUsers());
}

void CTeamRoomPrivate::createSignInWidget()
{
    Q_Q(CTeamRoom);
    if (mpLoginWidget) {
        mpLoginWidget->show();
        centerSignInWidget();
        return;
    }
    auto *login = new CLoginWidget(q);
    login->setObjectName(QStringLiteral("CLoginWidget"));
    mpLoginWidget = login;
    QObject::connect(login, SIGNAL(tryToVerifyCredentials()), q, SLOT(_q_showLogginWidget()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_showOwnTile()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_connectToServer()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_showRoster()));
    QObject::connect(login, SIGNAL(allIsOk()), q, SLOT(_q_sendSignInEvent()));
    QObject::connect(login, SIGNAL(tryToVerifyCredentials()), login, SLOT(hide()));
    QObject::connect(login, SIGNAL(error(QString)), q, SLOT(_q_handleCredentialsVerificationError(QString)));
    QObject::connect(q, SIGNAL(sign_in_abort()), login, SLOT(abort()));
    QObject::connect(login, SIGNAL(serverMaintenance(bool)), q, SLOT(_q_sendMaintenanceEvent(bool)));
    QObject::connect(login, SIGNAL(authError()), ui->rosterView, SLOT(show()));
    // It floats over the window, outside the layout. The room is at least
    // as wide as the form; through the layout, so that the tile shown later
    // may widen it further.
    ui->gridLayout->setColumnMinimumWidth(0, login->width());
    centerSignInWidget();
    QMetaObject::invokeMethod(login, "initialize", Qt::QueuedConnection);
}

void CTeamRoomPrivate::centerSignInWidget()
{
    Q_Q(CTeamRoom);
    if (!mpLoginWidget)
        return;
    CZirko::centerInParent(q, mpLoginWidget);
    mpLoginWidget->setFocus(Qt::OtherFocusReason);
}

CXmppConfiguration CTeamRoom::readConfiguration()
{
    CXmppConfiguration configuration(QString(), QString(), QString(), QString(), QString(), 5222);
    CSettingsV2RO settings;
    const QString kind = settings.value(QStringLiteral("Zirko/server")).toString();
    int basePort = 0;
    QString instance;
    if (kind.left(3) == QLatin1String("dev")) {
        basePort = settings.value(QStringLiteral("Zirko/port")).toInt();
        instance = kind.mid(3);
    }
    QString host;
    int port = configuration.port();
    settings.beginGroup(QStringLiteral("Jabber"));
    if (kind == QLatin1String("stage")) {
        host = settings.value(QStringLiteral("stageserver")).toString();
        port = settings.value(QStringLiteral("stageport")).toInt();
    } else if (basePort < 1) {
        host = settings.value(QStringLiteral("server")).toString();
        port = settings.value(QStringLiteral("port")).toInt();
    } else {
        host = settings.value(QStringLiteral("devserver")).toString();
        host.replace(QLatin1String("{n}"), instance);
        const QString rule = settings.value(QStringLiteral("devport")).toString();
        const QLatin1String prefix("{port+");
        if (rule.startsWith(prefix)) {
            QString digits;
            for (const QChar c : rule.mid(prefix.size())) {
                if (!c.isDigit())
                    break;
                digits += c;
            }
            port = basePort + digits.toInt();
        } else {
            // A plain number names the port itself; anything else keeps 5222.
            bool number = false;
            const int plain = rule.toInt(&number);
            if (number && plain > 0)
                port = plain;
        }
    }
    configuration.setDomain(settings.value(QStringLiteral("domain")).toString());
    configuration.setPriority(settings.value(QStringLiteral("priority"), -129).toInt());
    configuration.setHostName(host);
    configuration.setPort(quint16(port));
    configuration.setResource(QStringLiteral("TeamRoomClientOn") + CZirko::computerName());
    configuration.setUser(CUserData::userId());
    return configuration;
}

void CTeamRoomPrivate::_q_connectToServer()
{
    Q_Q(CTeamRoom);
    if (mpChatClient->client()->isSessionEstablished()) {
        qDebug() << Z_FUNC << ": session is established already";
        return;
    }
    initModel();
    CXmppConfiguration configuration = CTeamRoom::readConfiguration();
    configuration.setUser(CUserData::userId());
    configuration.setPassword(CUserData::password());
    qDebug() << Z_FUNC << ":" << configuration;
    // The roster's web-API runs sign in with the chat account.
    mpRosterModel->setCredentials(configuration.user(), configuration.password());
    QMetaObject::invokeMethod(mpChatClient->client(), "setConfiguration", Qt::QueuedConnection,
                              Q_ARG(CXmppConfiguration, configuration));
    QMetaObject::invokeMethod(mpChatClient->client(), "connectToHost", Qt::QueuedConnection);
    QMetaObject::invokeMethod(mpChatClient->reconnector(), "activate", Qt::QueuedConnection);
    mpSignInOutAction->setText(CTeamRoom::tr("Sign Out"));
    Q_UNUSED(q)
}

void CTeamRoomPrivate::disconnectFromServer()
{
    QMetaObject::invokeMethod(mpChatClient->reconnector(), "setActive", Qt::QueuedConnection, Q_ARG(bool, false));
    QMetaObject::invokeMethod(mpChatClient->client(), "disconnectFromHost", Qt::QueuedConnection);
    mpSignInOutAction->setText(CTeamRoom::tr("Sign In"));
    if (mpFilterModel) {
        writeSettings();
        delete mpFilterModel.data();
    }
    if (mpRosterModel)
        delete mpRosterModel.data();
}

void CTeamRoomPrivate::_q_handleSignoutAction()
{
    Q_Q(CTeamRoom);
    if (mpSignInOutAction->text() == CTeamRoom::tr("Sign Out")) {
        qDebug() << Z_FUNC << ": sign out";
        QMetaObject::invokeMethod(mpChatClient->reconnector(), "setActive", Qt::QueuedConnection,
                                  Q_ARG(bool, false));
        disconnectFromServer();
        ui->rosterView->clear();
        ui->tileWidget->hide();
        ui->searchLineEdit->hide();
        ui->rosterView->setDrawMessageAboutEmptyRoster(false);
        ui->rosterView->setProcessingNotifications(false);
        setSignedIn(false);
        ZirkoEventManager::instance()->sendEvent(new ExitRequestEvent(1));
    } else {
        emit q->signIn();
    }
    ui->rosterView->show();
    ui->tileWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    createSignInWidget();
}

void CTeamRoomPrivate::_q_showLogginWidget()
{
    qDebug() << Z_FUNC;
    ui->tileWidget->hide();
    ui->rosterView->hide();
    ui->loggininplaceholder->show();
}

void CTeamRoomPrivate::_q_showOwnTile()
{
    qDebug() << Z_FUNC;
    // Its own height until the roster tells whether it fills the room.
    ui->tileWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->tileWidget->show();
}

void CTeamRoomPrivate::_q_showRoster()
{
    qDebug() << Z_FUNC;
    ui->loggininplaceholder->hide();
    if (mpLoginWidget)
        mpLoginWidget->hide();
}

void CTeamRoomPrivate::_q_sendSignInEvent()
{
    qDebug() << Z_FUNC;
    ZirkoEventManager::instance()->sendEvent(new SignInEvent(true));
}

void CTeamRoomPrivate::_q_handleCredentialsVerificationAborted()
{
    qDebug() << Z_FUNC;
    ui->loggininplaceholder->hide();
    if (mpLoginWidget) {
        ui->rosterView->show();
        mpLoginWidget->show();
        // The focus left with the strip's button; the form takes it back.
        centerSignInWidget();
    }
}

void CTeamRoomPrivate::_q_handleCredentialsVerificationError(const QString &message)
{
    qDebug() << Z_FUNC << ":" << message;
    _q_handleCredentialsVerificationAborted();
    ZirkoEventManager::instance()->sendEvent(
        new ATeventEvent({QStringLiteral("event"), QStringLiteral("messagebox"), QStringLiteral("invalid_credentials")}));
}

void CTeamRoomPrivate::_q_sendMaintenanceEvent(bool on)
{
    Q_Q(CTeamRoom);
    qDebug() << Z_FUNC << ": on ==" << on;
    ZirkoEventManager::instance()->sendEvent(new ServerMaintenanceEvent(on), q);
}

void CTeamRoomPrivate::_q_handleRosterEmpty(bool empty)
{
    qDebug() << Z_FUNC << ": empty ==" << empty;
    ui->searchLineEdit->setVisible(!empty);
    ui->searchLineEdit->setEnabled(!empty);
    ui->rosterView->setVisible(!empty);
    ui->tileWidget->setSizePolicy(QSizePolicy::Expanding, empty ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

void CTeamRoomPrivate::_q_showWorkDiary(const QString &userId)
{
    Q_UNUSED(userId)
}

void CTeamRoomPrivate::setChatStatus(Zirko::ChatStatus status)
{
    CXmppPresence presence(presenceTypeOf(status), QString());
    presence.setPriority(CTeamRoom::readConfiguration().priority());
    qDebug() << Z_FUNC << ": status ==" << status;
    QMetaObject::invokeMethod(mpChatClient->client(), "setChatStatus", Qt::QueuedConnection,
                              Q_ARG(CXmppPresence, presence));
    postChatStatus(status);
}

void CTeamRoomPrivate::setupChatStatus(Zirko::ChatStatus status)
{
    {
        CSettingsV2RW settings;
        settings.setValue(QStringLiteral("TeamRoom/chatStatus"), int(status));
    }
    postChatStatus(status);
    setChatStatus(status);
    postChatStatus(status);
}

void CTeamRoomPrivate::restoreChatStatus()
{
    const auto status
        = Zirko::ChatStatus(CSettingsV2RO().value(QStringLiteral("TeamRoom/chatStatus"), int(Zirko::Available)).toInt());
    postChatStatus(status);
    setupChatStatus(status);
    for (QAction *action : qAsConst(mChatStatusActions)) {
        if (action->data().toInt() == int(status)) {
            action->setChecked(true);
            break;
        }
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
    setupChatStatus(Zirko::ChatStatus(action->data().toInt()));
}

void CTeamRoomPrivate::_q_handleClientConnected()
{
    qDebug() << Z_FUNC;
    restoreChatStatus();
}

void CTeamRoomPrivate::_q_handleClientDisconnected()
{
    qDebug() << Z_FUNC;
    ui->rosterView->setProcessingNotifications(false);
    setChatStatus(Zirko::Offline);
    if (mpRosterModel)
        mpRosterModel->clear();
}

void CTeamRoomPrivate::showError(const QString &title, const QString &text)
{
    // The box's text also goes to the log: it is often all a report holds.
    qDebug() << Z_FUNC << ": " << title << ": " << text;
    CGlobalNotificator::instance()->showMessage(ErrorBoxKey, title, text);
}

void CTeamRoomPrivate::_q_handleNetworkError(const CNetworkError &error)
{
    qDebug() << Z_FUNC << ": Network error: " << error.errorString();
}

void CTeamRoomPrivate::_q_handleZirkoError(const CZirkoNetworkError &error)
{
    showError(CTeamRoom::tr("Zirko Team - Zirko Error"), QStringLiteral("Zirko error: ") + error.message());
}

void CTeamRoomPrivate::_q_handleTimeoutExpired()
{
    showError(CTeamRoom::tr("Network error"), QStringLiteral("Network error: network operation timeout expired"));
}

void CTeamRoomPrivate::_q_handleXmppError(const CXmppError &error)
{
    QString text = error.text();
    // A server without the legacy codes refuses a log-in with the bare
    // condition: that is the same wrong password as code 401.
    const bool refused = error.code() == 401
                         || (error.code() == -1 && error.condition() == CXmppError::NotAuthorized);
    if (text.isEmpty()) {
        if (refused) {
            text = CTeamRoom::tr("The username or password you entered is incorrect");
            QMetaObject::invokeMethod(mpChatClient->reconnector(), "setActive", Qt::QueuedConnection,
                                      Q_ARG(bool, false));
        } else {
            text = QStringLiteral("error code is ") + QString::number(error.code());
        }
    }
    qDebug() << Z_FUNC << ":" << error;
    showError(CTeamRoom::tr("Xmpp error"), QStringLiteral("Xmpp error: ") + text);
    setChatStatus(Zirko::Offline);
}

void CTeamRoomPrivate::_q_handleProtocolError(const QString &text)
{
    showError(CTeamRoom::tr("Xmpp error"), QStringLiteral("Xmpp client error: ") + text);
    setupChatStatus(Zirko::Offline);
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
        auto *action = new QAction(escapeMnemonics(contract.title()), mpSelectTeamMenu);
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

// ------------------------------------------------------------------ CTeamRoom

CTeamRoom::CTeamRoom(QWidget *parent)
    : QWidget(parent)
    , d_ptr(new CTeamRoomPrivate(this))
{
    Q_D(CTeamRoom);
    d->init();
    // Exit requests too: a sign-out from elsewhere clears the signed-in flag.
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::OpenTeamRoomWindowRequest, ZirkoEvent::Idle,
                                           ZirkoEvent::ContractsListLodaed, ZirkoEvent::ContractChanged,
                                           ZirkoEvent::ExitRequest});
}

CTeamRoom::~CTeamRoom()
{
    ZirkoEventManager::instance()->removeReceiver(this);
}

void CTeamRoom::customEvent(QEvent *event)
{
    Q_D(CTeamRoom);
    switch (int(event->type())) {
    case ZirkoEvent::ContractsListLodaed:
        d->setContracts(static_cast<ContratsListEvent *>(event)->contracts());
        return;
    case ZirkoEvent::ContractChanged:
        d->checkActionForCurrentContract(static_cast<ContractChangedEvent *>(event)->current());
        return;
    case ZirkoEvent::Idle:
        if (static_cast<UserIdleEvent *>(event)->isIdle())
            d->setChatStatus(Zirko::Away);
        else
            d->restoreChatStatus();
        return;
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() == 1) {
            qDebug() << Z_FUNC << ": signed out";
            setSignedIn(0);
        }
        return;
    case ZirkoEvent::OpenTeamRoomWindowRequest: {
        QWidget *top = window();
        qDebug() << Z_FUNC << ": bring to front, state" << int(top->windowState());
        show();
        if (top->isMinimized())
            top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
        CWindowSystem::bringToFront(top);
        return;
    }
    default:
        QWidget::customEvent(event);
    }
}

void CTeamRoom::resizeEvent(QResizeEvent *event)
{
    Q_D(CTeamRoom);
    QWidget::resizeEvent(event);
    d->centerSignInWidget();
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

QAction *CTeamRoom::groupByTeamAction() const
{
    Q_D(const CTeamRoom);
    return d->mpGroupByTeamAction;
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
    Q_D(const CTeamRoom);
    return d->mpChatClient->client()->isConnected();
}

CRosterView *CTeamRoom::rosterView() const
{
    Q_D(const CTeamRoom);
    return d->ui->rosterView;
}

CRosterModel *CTeamRoom::rosterModel() const
{
    Q_D(const CTeamRoom);
    return d->mpRosterModel.data();
}

CRosterFilterModel *CTeamRoom::filterModel() const
{
    Q_D(const CTeamRoom);
    return d->mpFilterModel.data();
}

XmppChatClient *CTeamRoom::chatClient() const
{
    Q_D(const CTeamRoom);
    return d->mpChatClient;
}

void CTeamRoom::handleSettingsChanged()
{
    Q_D(CTeamRoom);
    d->ui->rosterView->updateSettings();
    if (d->mpRosterModel)
        d->mpRosterModel->readSettings();
}

void CTeamRoom::setChatStatus(Zirko::ChatStatus status)
{
    Q_D(CTeamRoom);
    d->setChatStatus(status);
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
