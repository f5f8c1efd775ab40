#include "cmainwindow.h"

#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cnetworkpipe.h"
#include "network/cproxyconnectiongetter.h"
#include "shared/ccredentials.h"
#include "shared/cglobalnotificator.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

QAtomicPointer<CMainWindow> CMainWindow::s_instance;

CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainWindow"));
    setWindowTitle(QStringLiteral("Zirko Team"));
    QMenu *menu = menuBar()->addMenu(tr("&File"));
    QAction *quit = menu->addAction(tr("&Quit"), this, &CMainWindow::exit);
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    resize(360, 480);
    s_instance.storeRelease(this);
}

CMainWindow::~CMainWindow()
{
    // Gone first, then every tunnel still waiting for an answer from this
    // window is let go, so no worker thread waits for it during shutdown.
    s_instance.testAndSetOrdered(this, nullptr);
    CProxyConnectionGetter::cancelAllCredentialsRequests();
    qDebug() << Z_FUNC << ": main window destroyed";
}

QObject *CMainWindow::instance()
{
    return s_instance.loadAcquire();
}

void CMainWindow::setupApplicationStyle(const QString &style)
{
    QString name = style;
    if (name.isEmpty()) {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        name = settings.value(QStringLiteral("style")).toString();
        settings.endGroup();
    }
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(QStyleFactory::create(key));
            return;
        }
    }
    qDebug() << Z_FUNC << ": style" << name << "is not available";
}

bool CMainWindow::startMinimized() const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("startMinimized")).toBool();
}

void CMainWindow::exit()
{
    qDebug() << Z_FUNC << ": at [1]";
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("General"));
    const bool confirm = settings.value(QStringLiteral("confirmExit")).toBool();
    if (confirm
        && QMessageBox::question(this, tr("Exit - Zirko Team"), tr("Do you really want to exit?"))
               != QMessageBox::Yes)
        return;
    QCoreApplication::exit(0);
}

void CMainWindow::handleProxyAuthenticationRequired(const QString &realm, const QString &username,
                                                   const QString &password, QObject *source)
{
    bool remember = !password.isEmpty();
    // Looked up by address only: a queued prompt may name a getter that has
    // been cancelled and destroyed meanwhile.
    const QObject *asker = nullptr;
    const auto bySender = CProxyConnectionGetter::takeCredentialsRequest(sender());
    auto bySource = CProxyConnectionGetter::NoCredentialsRequest;
    if (bySender == CProxyConnectionGetter::PendingCredentialsRequest) {
        asker = sender();
    } else if (source != sender()) {
        bySource = CProxyConnectionGetter::takeCredentialsRequest(source);
        if (bySource == CProxyConnectionGetter::PendingCredentialsRequest)
            asker = source;
    }
    if (!asker && (bySender == CProxyConnectionGetter::CancelledCredentialsRequest
                   || bySource == CProxyConnectionGetter::CancelledCredentialsRequest)) {
        qDebug() << Z_FUNC << ": at [0] the tunnel cancelled its request, nothing to ask";
        return;
    }
    if (!asker)
        qDebug() << Z_FUNC
                 << ": at [1] warning: sender_source is NULL, sending username and password back is not possible";

    for (const CShadowCredentials &record : qAsConst(mShadowCredentials)) {
        if (record.m_realm != realm)
            continue;
        if (record.m_username != username || record.m_password != password) {
            CProxyConnectionGetter::deliverCredentials(asker, true, record.m_username, record.m_password);
            qDebug() << Z_FUNC << ": at [1] realm()==" << realm
                     << " (*i).m_username==" << CZirko::passwordMask(record.m_username)
                     << " (*i).m_password==" << CZirko::passwordMask(record.m_password) << " return;";
            return;
        }
        break;
    }

    QString user = username;
    QString secret = password;
    CCredentials dialog;
    dialog.setCredentials(realm, &user, &secret, &remember);
    const int result = dialog.exec();
    qDebug() << Z_FUNC << ": at [2] res=" << result;

    if (remember) {
        bool updated = false;
        for (CShadowCredentials &record : mShadowCredentials) {
            if (record.m_realm != realm)
                continue;
            record.m_username = user;
            record.m_password = secret;
            updated = true;
            qDebug() << Z_FUNC << ": at [2.1] updated" << CZirko::passwordMask(user) << CZirko::passwordMask(secret);
            break;
        }
        if (!updated) {
            mShadowCredentials.append(CShadowCredentials{realm, user, secret});
            qDebug() << Z_FUNC << ": at [2.2] new shadow" << " r.m_realm==" << realm
                     << " r.m_username==" << CZirko::passwordMask(user)
                     << " r.m_password==" << CZirko::passwordMask(secret);
        }
    }
    if (asker
        && !CProxyConnectionGetter::deliverCredentials(asker, result == QDialog::Accepted, user, secret))
        qDebug() << Z_FUNC << ": at [3] the tunnel no longer waits for the answer";
}

void CMainWindow::handle_ssl_error(const CSslError &error)
{
    qDebug() << Z_FUNC << ": at [0] host ==" << error.hostName();
    const QPointer<QObject> asker = sender();
    int answer = CNetworkPipe::Cancel;
    if (m_sslQuestionOpen) {
        // The user is deciding on another warning. This question is
        // cancelled without asking, so the asker must not remember it as the
        // user's rejection.
        qDebug() << Z_FUNC << ": at [0.1] another warning is open";
        answer = CNetworkPipe::NotAsked;
    } else {
        m_sslQuestionOpen = true;
        const int result = CGlobalNotificator::instance()->displaySecurityWarning(error);
        m_sslQuestionOpen = false;
        answer = result != 0 ? CNetworkPipe::Proceed : CNetworkPipe::Cancel;
    }
    qDebug() << Z_FUNC << ": at [0.3] answer ==" << answer;

    // Called directly in this thread: the asker's thread is waiting and
    // does not run its event queue.
    bool delivered = false;
    if (asker) {
        const QMetaObject *meta = asker->metaObject();
        if (meta->indexOfMethod("_q_handle_user_reaction(int)") >= 0)
            delivered = QMetaObject::invokeMethod(asker, "_q_handle_user_reaction", Qt::DirectConnection,
                                                  Q_ARG(int, answer));
        else if (meta->indexOfMethod("handle_user_reaction(int)") >= 0)
            delivered = QMetaObject::invokeMethod(asker, "handle_user_reaction", Qt::DirectConnection,
                                                  Q_ARG(int, answer));
    }
    if (!delivered)
        qWarning() << Z_FUNC << ": at [2] unable to connect";
    qDebug() << Z_FUNC << ": at [3] return";
}
