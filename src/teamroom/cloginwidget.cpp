#include "cloginwidget.h"

#include "ui_cloginwidget.h"

#include "core/ateventevent.h"
#include "core/atcommandevent.h"
#include "account/ccredentialsverificator.h"
#include "account/csavedpassword.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "network/cteam.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "account/teamcache.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/sessionid.h"
#include "shared/czirkoservice.h"
#include "teamroom/cteamroom.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QUrl>

namespace {
const char *const WidgetName = "login_widget";

QString linkHtml(const QString &url, const QString &text)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:#1cb8ee; text-decoration:none;\">%2</a>")
        .arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

CLoginWidget::CLoginWidget(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::CLoginWidget)
{
    ui->setupUi(this);
    setAutoFillBackground(true);
    // Its own focus turns into the focus of the first empty field.
    setFocusPolicy(Qt::StrongFocus);
    QFont bold = ui->label_3->font();
    bold.setBold(true);
    ui->label_3->setFont(bold);

    ui->label->setText(linkHtml(recoveryUrl(QStringLiteral("/reset/username")), tr("Forgot username?")));
    ui->label_2->setText(linkHtml(recoveryUrl(QStringLiteral("/reset/password")), tr("Forgot password?")));
    for (QLabel *link : {ui->label, ui->label_2}) {
        // By mouse only: Tab goes from the user name straight to the password.
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(link, &QLabel::linkActivated, this, [](const QString &url) { CZirkoService::openUrl(QUrl(url)); });
    }

    connect(ui->savePasswordCheck, &QCheckBox::stateChanged, this, &CLoginWidget::handleSavePassState);
    connect(ui->signInButton, &QPushButton::clicked, this, &CLoginWidget::handleSignIn);
    // The Secret Service answers after the first window is up: the saved
    // password may arrive after the form was filled.
    connect(CSavedPassword::instance(), &CSavedPassword::loaded, this, &CLoginWidget::handleSavedPasswordLoaded);
    ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ATcommand);
}

CLoginWidget::~CLoginWidget()
{
    ZirkoEventManager::instance()->removeReceiver(this);
}

// The host is [LoginDialog] "recoveryHost", when set.
QString CLoginWidget::recoveryUrl(const QString &path)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("LoginDialog"));
    QString host = settings.value(QStringLiteral("recoveryHost")).toString().trimmed();
    if (host.isEmpty())
        host = QStringLiteral("www.example.com");
    return QStringLiteral("https://") + host + path;
}

CCredentialsVerificator *CLoginWidget::verificator() const
{
    return mVerificator.data();
}

bool CLoginWidget::canWorkOffline() const
{
    return !CUserData::userIdEntered().isEmpty() && !CUserData::savedPassword().isEmpty()
           && !TeamCache::teamList().isEmpty();
}

void CLoginWidget::initialize()
{
    if (mInitialized)
        return;
    mInitialized = true;
    ui->username->setText(CUserData::userIdEntered());
    QString password = CUserData::password();
    if (password.isEmpty())
        password = CUserData::savedPassword();
    ui->password->setText(password);
    bool save = true;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("LoginDialog"));
        save = settings.value(QStringLiteral("savePassword")).toBool();
    }
    ui->savePasswordCheck->setChecked(save);
    qDebug() << Z_FUNC << ": user ==" << ui->username->text()
             << "password ==" << CZirko::passwordMask(ui->password->text()) << "save ==" << save;
    tryToSignIn();
}

void CLoginWidget::handleSavedPasswordLoaded()
{
    // Only the form as filled at start-up, before anything was typed or sent.
    if (!mInitialized || mAttempted || !ui->password->text().isEmpty()
        || ui->username->text() != CUserData::userIdEntered())
        return;
    const QString saved = CUserData::savedPassword();
    if (saved.isEmpty())
        return;
    ui->password->setText(saved);
    qDebug() << Z_FUNC << ": password field filled from the saved password" << CZirko::passwordMask(saved);
    tryToSignIn();
}

void CLoginWidget::tryToSignIn()
{
    bool onLaunch = false;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("General"));
        onLaunch = settings.value(QStringLiteral("signInOnLaunch")).toBool();
    }
    const bool filled = !ui->username->text().isEmpty() && !ui->password->text().isEmpty();
    qDebug() << Z_FUNC << ": signInOnLaunch ==" << onLaunch << "fields filled ==" << filled;
    if (onLaunch && filled)
        handleSignIn();
}

void CLoginWidget::handleSignIn()
{
    const QString storedUser = CUserData::userIdEntered();
    const QString user = ui->username->text();
    qDebug() << Z_FUNC << ": at [1] user ==" << user << "password =="
             << CZirko::passwordMask(ui->password->text());

    CUserData::setPassword(QString());
    if (!storedUser.isEmpty() && storedUser != user) {
        CUserData::setCurrentCompany(CTeam(QString(), QString(), false));
        CUserData::setUserName(QString());
    }

    if (user.isEmpty()) {
        QMessageBox::information(this, QCoreApplication::applicationName(), tr("Please enter username"),
                                 QMessageBox::Ok);
        ui->username->setFocus();
        return;
    }
    if (ui->password->text().isEmpty()) {
        QMessageBox::information(this, QCoreApplication::applicationName(), tr("Please enter password"),
                                 QMessageBox::Ok);
        ui->password->setFocus();
        return;
    }

    if (!mVerificator) {
        mVerificator = new CCredentialsVerificator(this);
        connect(mVerificator.data(), &CCredentialsVerificator::nearTheDestruction, this,
                &CLoginWidget::disconnectVerificator);
        connect(mVerificator.data(), &CCredentialsVerificator::sureCredentials, this,
                &CLoginWidget::handleSureCredentials);
        connect(mVerificator.data(), &CCredentialsVerificator::aborted, this, &CLoginWidget::verificationAbotred);
        connect(mVerificator.data(), &CCredentialsVerificator::error, this, &CLoginWidget::slotVerificationError);
        connect(mVerificator.data(), &CCredentialsVerificator::serverMaintenance, this,
                &CLoginWidget::serverMaintenance);
        connect(mVerificator.data(), &CCredentialsVerificator::bang_start_xmpp, this, &CLoginWidget::bang_start_xmpp);
    }

    // The session-id check has to ask the server.
    SessionId cleared;
    cleared.clear();
    cleared.save();

    mAttempted = true;
    mAccepted = false;
    emit tryToVerifyCredentials();
    if (mVerificator)
        mVerificator->startVerification(user, ui->password->text());
}

void CLoginWidget::handleSureCredentials(const QString &userIdEntered, const QString &userIdReceived,
                                         const QString &password)
{
    qDebug() << Z_FUNC << ": user ==" << userIdEntered << "id ==" << userIdReceived
             << "password ==" << CZirko::passwordMask(password);
    // An accepted verification reports every later check result again; the
    // team room must hear of the sign-in once.
    if (mAccepted) {
        qDebug() << Z_FUNC << ": this attempt is already signed in, nothing to do";
        return;
    }
    mAccepted = true;
    CUserData::setUserIdEntered(userIdEntered);
    CUserData::setUserIdReceived(userIdReceived);
    CUserData::savePassword(ui->savePasswordCheck->isChecked() ? password : QString());
    CUserData::setPassword(password);
    allRight();
}

void CLoginWidget::allRight()
{
    CTeamRoom::setSignedIn(1);
    emit allIsOk();
}

void CLoginWidget::slotVerificationError(const QString &message)
{
    qDebug() << Z_FUNC << ":" << message;
    if (mVerificator && mVerificator->isAuthError()) {
        CUserData::savePassword(QString());
        CUserData::setPassword(QString());
        ui->password->clear();
        ui->password->setFocus();
        emit authError();
    }
    emit error(message);
}

void CLoginWidget::disconnectVerificator()
{
    if (mVerificator)
        mVerificator->disconnect(this);
    qDebug() << Z_FUNC << ": the verification has ended";
}

void CLoginWidget::abort()
{
    if (mVerificator)
        mVerificator->abort();
}

void CLoginWidget::processXmppTimeout()
{
    if (mVerificator)
        mVerificator->handle_xmpp_timeout();
}

void CLoginWidget::processXmppGood()
{
    if (mVerificator)
        mVerificator->handle_xmpp_is_good();
}

void CLoginWidget::processXmppError(const CXmppError &error)
{
    Q_UNUSED(error)
    if (mVerificator)
        mVerificator->handle_xmpp_is_bad();
}

void CLoginWidget::handleSavePassState(int state)
{
    Q_UNUSED(state)
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("LoginDialog"));
    settings.setValue(QStringLiteral("savePassword"), ui->savePasswordCheck->isChecked());
    settings.endGroup();
}

void CLoginWidget::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
    // The keypad's Enter carries the keypad modifier, so it does not count.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        handleSignIn();
    }
}

void CLoginWidget::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    if (ui->username->text().isEmpty())
        ui->username->setFocus();
    else if (ui->password->text().isEmpty())
        ui->password->setFocus();
    else
        ui->signInButton->setFocus();
}

void CLoginWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    postReport({QStringLiteral("event"), QLatin1String(WidgetName)});
}

void CLoginWidget::postReport(const QStringList &words)
{
    ZirkoEventManager::instance()->sendEvent(new ATeventEvent(words));
}

void CLoginWidget::customEvent(QEvent *event)
{
    if (event->type() != QEvent::Type(ZirkoEvent::ATcommand))
        return;
    handleCommand(static_cast<ATcommandEvent *>(event)->command());
}

void CLoginWidget::handleCommand(const QStringList &words)
{
    if (words.isEmpty())
        return;
    const QString command = words.first();
    if (command == QLatin1String("ping")) {
        if (words.mid(1).contains(QLatin1String(WidgetName)))
            postReport({QStringLiteral("pong"), QLatin1String(WidgetName)});
        return;
    }
    if (command == QLatin1String("settext")) {
        if (words.size() != 4) {
            qDebug() << Z_FUNC << ": invalid settext command, ignored" << ATcommandEvent::shownCommand(words);
            return;
        }
        if (words.at(1) != QLatin1String(WidgetName))
            return;
        if (words.at(2) == QLatin1String("username")) {
            ui->username->setText(words.at(3));
        } else if (words.at(2) == QLatin1String("password")) {
            ui->password->setText(words.at(3));
        } else {
            qDebug().nospace() << Z_FUNC << ": invalid settext command(unknown textfield " << qUtf8Printable(words.at(2))
                               << "), ignored";
        }
        return;
    }
    if (command == QLatin1String("click")) {
        if (words.size() < 3 || words.at(1) != QLatin1String(WidgetName) || words.at(2) != QLatin1String("login"))
            return;
        ui->signInButton->click();
        postReport({QStringLiteral("clicked"), QLatin1String(WidgetName), QStringLiteral("login")});
    }
}
