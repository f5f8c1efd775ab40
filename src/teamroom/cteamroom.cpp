#include "cteamroom.h"
#include "cteamroom_p.h"

#include "core/ateventevent.h"
#include "core/exitrequestevent.h"
#include "core/servermaintenanceevent.h"
#include "core/signedin.h"
#include "core/signinevent.h"
#include "core/cwindowsystem.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "teamroom/cloggininwidget.h"
#include "teamroom/cloginwidget.h"
#include "teamroom/owntile.h"

#include <QHBoxLayout>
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
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ExitRequest);
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::OpenTeamRoomWindowRequest);
}

CTeamRoom::~CTeamRoom()
{
    ZirkoEventManager::instance()->removeReceiver(this);
}

void CTeamRoom::customEvent(QEvent *event)
{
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
