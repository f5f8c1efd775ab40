#include "cscreensnap.h"
#include "cscreensnap_p.h"

#include "account/cuserdata.h"
#include "account/teamlistevent.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/cwindowsystem.h"
#include "core/czirko.h"
#include "core/delayedssevent.h"
#include "core/exitrequestevent.h"
#include "core/guardeddialog.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"
#include "notifications/popupmanager.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/cpermissions.h"
#include "screensnap/crecentscreensnapsdialog.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnapdelaydialog.h"
#include "screensnap/cscreensnapuploaddialog.h"
#include "core/cbiasedtime.h"
#include "core/shorturlevent.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "shared/czirkoservice.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <limits>

namespace {
enum CaptureKind { WholeDesktop = 0, ScreenUnderMouse = 1, ActiveWindow = 2 };

// Every X screen once (the monitors of one screen share its root window),
// side by side.
QImage grabWholeDesktop()
{
    QList<QImage> parts;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->virtualSiblings().value(0) != screen)
            continue;
        const QImage part = screen->grabWindow(0).toImage();
        if (!part.isNull())
            parts.append(part);
    }
    if (parts.size() <= 1)
        return parts.value(0);
    QSize size;
    for (const QImage &part : qAsConst(parts))
        size = QSize(size.width() + part.width(), qMax(size.height(), part.height()));
    QImage whole(size, QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    int x = 0;
    for (const QImage &part : qAsConst(parts)) {
        painter.drawImage(x, 0, part);
        x += part.width();
    }
    return whole;
}

QScreen *cursorScreen()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

CScreensnapPrivate::CScreensnapPrivate(CScreensnap *owner)
    : q_ptr(owner)
{
}

// The menu has no parent: it is shown in menus of several windows.
CScreensnapPrivate::~CScreensnapPrivate()
{
    delete menu;
    // The uploads end with the controller, and their dialogs with them.
    for (const UploadInfo &info : qAsConst(mUploadInfo))
        delete info.dialog.data();
}

void CScreensnapPrivate::init()
{
    Q_Q(CScreensnap);
    store = new CRecentScreensnapsModel(q);
    QObject::connect(store, SIGNAL(uploadRequest(QModelIndexList, CPermissions, bool)), q,
                     SLOT(_q_handleUploadRequest(QModelIndexList, CPermissions, bool)));
    q->readSettings();
    buildMenu();
}

QWidget *CScreensnapPrivate::parentWidget() const
{
    Q_Q(const CScreensnap);
    return qobject_cast<QWidget *>(q->parent());
}

void CScreensnapPrivate::buildMenu()
{
    Q_Q(CScreensnap);
    menu = new QMenu(CScreensnap::tr("Screensnap"));
    menu->setObjectName(QStringLiteral("screensnapMenu"));
    addSnapAction(CScreensnap::tr("Snap the whole screen"), QString(), SLOT(_q_snapWholeScreenSlot()));
    addSnapAction(CScreensnap::tr("Snap the active window"), QStringLiteral("Ctrl+Alt+[A]"),
                  SLOT(_q_snapOfTopLevelWindowSlot()));
    addSnapAction(CScreensnap::tr("Snap the display under mouse"), QStringLiteral("Ctrl+Alt+[S]"),
                  SLOT(_q_snapScreenUnderMouseSlot()));
    delayAction = new QAction(q);
    delayAction->setObjectName(QStringLiteral("screensnapDelayAction"));
    updateDelayText();
    QObject::connect(delayAction, SIGNAL(triggered()), q, SLOT(_q_handleDelayAction()));
    menu->addAction(delayAction);
    QAction *recent = menu->addAction(CScreensnap::tr("Recent Screensnaps..."));
    QObject::connect(recent, SIGNAL(triggered()), q, SLOT(_q_showRecentScreensnaps()));
    QAction *browse = menu->addAction(CScreensnap::tr("Browse..."));
    QObject::connect(browse, SIGNAL(triggered()), q, SLOT(_q_browse()));
}

CAction *CScreensnapPrivate::addSnapAction(const QString &text, const QString &shortcut, const char *slot)
{
    Q_Q(CScreensnap);
    auto *action = new CAction(text, q);
    QObject::connect(action, SIGNAL(triggered()), q, slot);
    if (!shortcut.isEmpty())
        action->setDefaultShortcut(CKeyComb(shortcut));
    CHotkeysManager::instance()->addAction(action);
    menu->addAction(action->action());
    return action;
}

void CScreensnapPrivate::updateDelayText()
{
    delayAction->setText(CScreensnap::tr("Delay %1 sec...").arg(mDelay));
    qDebug() << Z_FUNC << ": at [1]" << delayAction->text();
}

void CScreensnapPrivate::startCapture(int kind)
{
    Q_Q(CScreensnap);
    qDebug() << Z_FUNC << ": at [1] kind" << kind << "delay" << mDelay;
    if (mDelay != 0) {
        countdowns.append({kind, mDelay, false});
        ZirkoEventManager::instance()->sendEvent(new DelayedSSEvent(mDelay, kind, -1), q);
        return;
    }
    QTimer::singleShot(GrabDelayMs, q, [this, kind, session = signOuts] {
        if (session != signOuts) {
            qDebug() << "CScreensnapPrivate::startCapture : at [2] capture asked before the sign-out dropped, kind"
                     << kind;
            return;
        }
        grab(kind);
    });
}

void CScreensnapPrivate::grab(int kind)
{
    switch (kind) {
    case WholeDesktop:
        _q_snapWholeScreen();
        break;
    case ScreenUnderMouse:
        _q_snapScreenUnderMouse();
        break;
    case ActiveWindow:
        _q_snapOfTopLevelWindow();
        break;
    default:
        qWarning() << Z_FUNC << ": at [1] unknown capture kind" << kind;
        break;
    }
}

bool CScreensnapPrivate::countdownEnded(int kind, int delay)
{
    // Countdowns of one length end in the order they began; a request that
    // is none of ours (no countdown of that kind and length) is taken.
    for (int i = 0; i < countdowns.size(); ++i) {
        const Countdown countdown = countdowns.at(i);
        if (countdown.kind != kind || countdown.delay != delay)
            continue;
        countdowns.removeAt(i);
        if (countdown.dropped)
            qDebug() << Z_FUNC << ": at [1] capture asked before the sign-out dropped, kind" << kind;
        return !countdown.dropped;
    }
    return true;
}

void CScreensnapPrivate::_q_snapWholeScreenSlot()
{
    startCapture(WholeDesktop);
}

void CScreensnapPrivate::_q_snapScreenUnderMouseSlot()
{
    startCapture(ScreenUnderMouse);
}

void CScreensnapPrivate::_q_snapOfTopLevelWindowSlot()
{
    startCapture(ActiveWindow);
}

void CScreensnapPrivate::_q_snapWholeScreen()
{
    const QImage image = grabWholeDesktop();
    if (image.isNull()) {
        qWarning() << "CScreensnapPrivate: image is null";
        return;
    }
    _q_handleImage(image, CScreensnap::tr("Whole desktop"));
}

void CScreensnapPrivate::_q_snapScreenUnderMouse()
{
    QScreen *screen = cursorScreen();
    if (!screen)
        return;
    const QRect place = screen->geometry();
    const QImage image = screen->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
    if (image.isNull()) {
        qWarning() << "CScreensnapPrivate: image is null";
        return;
    }
    _q_handleImage(image, CScreensnap::tr("Screen under mouse"));
}

void CScreensnapPrivate::_q_snapOfTopLevelWindow()
{
    const WId window = CWindowSystem::activeWindowWithBorder();
    title = CWindowSystem::activeWindowTitle();
    if (window == 0) {
        qWarning() << "CScreensnapPrivate: can't get handle of active window";
        return;
    }
    // The window lies on one of the X screens; the others refuse it.
    QImage image;
    QList<QScreen *> screens = QGuiApplication::screens();
    screens.prepend(QGuiApplication::primaryScreen());
    for (QScreen *screen : qAsConst(screens)) {
        if (screen && image.isNull())
            image = screen->grabWindow(window).toImage();
    }
    if (image.isNull()) {
        qWarning() << "CScreensnapPrivate: image is null";
        return;
    }
    _q_handleImage(image, title);
}

void CScreensnapPrivate::_q_handleImage(const QImage &image, const QString &imageTitle)
{
    Q_Q(CScreensnap);
    title = imageTitle.isEmpty() ? CScreensnap::tr("No title") : imageTitle;
    qDebug() << Z_FUNC << ": at [1] size" << image.size() << "title" << title;
    // The editor keeps the picture and a rendered copy of it in memory;
    // a picture the toolkit could not make, or too large to copy, opens
    // nothing.
    if (image.isNull() || qint64(image.width()) * image.height() * 4 >= std::numeric_limits<int>::max()) {
        qWarning() << Z_FUNC << ": at [3] capture refused: no picture or too large, size" << image.size();
        return;
    }
    if (!CUserData::currentCompany().isValid()) {
        setAside(image, title);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    auto *window = new CDrawingWindow(parentWidget());
    editorWindows.append(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPixmap(pixmap);
    window->setCompaniesList(teams);
    window->setTitle(title);
    window->setSurfacePixmap(pixmap);
    applyPresets(window);
    QObject::connect(window, SIGNAL(pixmapSaved(QString, QString, QString, QString, QPixmap)), store,
                     SLOT(addScreensnap(QString, QString, QString, QString, QPixmap)));
    QObject::connect(window, SIGNAL(openPreferencesRequest(QString)), q, SIGNAL(showPreferencesrequest(QString)));
    QObject::connect(window, SIGNAL(uploadRequest(QPixmap, QString, QString, CPermissions, QString)), q,
                     SLOT(_q_handleUploadRequest(QPixmap, QString, QString, CPermissions, QString)));
    CZirko::centerOnCursorScreen(window);
    window->show();
}

void CScreensnapPrivate::setAside(const QImage &image, const QString &imageTitle)
{
    // The last few wait for a contract; a sign-out drops them.
    setAsideCaptures.append({image, imageTitle});
    while (setAsideCaptures.size() > MaxSetAside)
        setAsideCaptures.removeFirst();
    qWarning() << Z_FUNC << ": at [1] no valid current company: the capture waits for a contract, set aside"
               << setAsideCaptures.size() << "of at most" << MaxSetAside;
    PopupManager::instance()->showMessage(
        CScreensnap::tr("Zirko Screensnap"),
        CScreensnap::tr("No contract is chosen.\nThe screensnap opens once you choose one."));
}

void CScreensnapPrivate::openSetAside()
{
    if (setAsideCaptures.isEmpty() || !CUserData::currentCompany().isValid())
        return;
    const QList<SetAsideCapture> captures = setAsideCaptures;
    setAsideCaptures.clear();
    qDebug() << Z_FUNC << ": at [1] a contract is chosen: opening" << captures.size() << "set-aside captures";
    for (const SetAsideCapture &capture : captures)
        _q_handleImage(capture.image, capture.title);
}

void CScreensnapPrivate::applyPresets(CDrawingWindow *window) const
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Screensnap"));
    if (settings.value(QStringLiteral("setupTool"), false).toBool())
        window->setCurrentTool(settings.value(QStringLiteral("currentTool"), QStringLiteral("Pen")).toString());
    if (settings.value(QStringLiteral("setupColor"), false).toBool())
        window->setCurrentColor(settings.value(QStringLiteral("color"), QColor(Qt::black)).value<QColor>());
    if (settings.value(QStringLiteral("setupWidth"), false).toBool())
        window->setPenWidth(settings.value(QStringLiteral("currentWidth"), 4).toInt());
    if (settings.value(QStringLiteral("setupHighlight"), false).toBool())
        window->setHighlighterOn(settings.value(QStringLiteral("highlightState"), 0).toInt() != 0);
    if (settings.value(QStringLiteral("setupSolid"), false).toBool())
        window->setSolidOn(settings.value(QStringLiteral("solidState"), 0).toInt() != 0);
    if (settings.value(QStringLiteral("setupLineMode"), false).toBool())
        window->setLineMode(settings.value(QStringLiteral("currentLineMode"), QStringLiteral("Simple")).toString());
    if (settings.value(QStringLiteral("setupPermissions"), true).toBool())
        window->setPermissions(settings.value(QStringLiteral("currentPermissions"), QStringLiteral("Public")).toString());
    settings.endGroup();
}

void CScreensnapPrivate::_q_browse()
{
    CZirkoService::openScreensnaps(CUserData::userId(), CUserData::currentCompany().id());
}

void CScreensnapPrivate::_q_showRecentScreensnaps()
{
    Q_Q(CScreensnap);
    if (store->hasIndexFile()) {
        // One window at a time; a second request leaves it as it is.
        if (recentDialog) {
            qDebug() << Z_FUNC << ": at [1] already open";
            return;
        }
        recentDialog = new CRecentScreensnapsDialog(parentWidget());
        recentDialog->setWindowFlags(Qt::Window);
        recentDialog->setModel(store);
        {
            CSettingsV2RO settings;
            settings.beginGroup(QStringLiteral("Screensnap"));
            recentDialog->setPermissions(CPermissions(
                settings.value(QStringLiteral("currentPermissions"), QStringLiteral("Public")).toString()));
            settings.endGroup();
        }
        recentDialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(recentDialog.data(), SIGNAL(browseRequest()), q, SLOT(_q_browse()));
        QObject::connect(recentDialog.data(), SIGNAL(drawRequest(QImage, QString)), q,
                         SLOT(_q_handleImage(QImage, QString)));
        QObject::connect(recentDialog.data(), SIGNAL(openPreferencesRequest(QString)), q,
                         SIGNAL(showPreferencesrequest(QString)));
        qDebug() << Z_FUNC << ": at [2] recent screensnaps:" << store->rowCount();
        recentDialog->show();
        return;
    }
    if (!noScreensnapsBox) {
        noScreensnapsBox = new QMessageBox(QMessageBox::Information, CScreensnap::tr("Zirko Screensnap"),
                                           CScreensnap::tr("No Screensnaps for user '%1'").arg(CUserData::userId()),
                                           QMessageBox::Ok, parentWidget());
        noScreensnapsBox->setAttribute(Qt::WA_DeleteOnClose);
        noScreensnapsBox->setWindowModality(Qt::NonModal);
    }
    noScreensnapsBox->adjustSize();
    CZirko::centerOnCursorScreen(noScreensnapsBox);
    noScreensnapsBox->show();
}

void CScreensnapPrivate::_q_handleDelayAction()
{
    Q_Q(CScreensnap);
    if (!delayDialog) {
        delayDialog = new CScreensnapDelayDialog(parentWidget());
        delayDialog->setAttribute(Qt::WA_DeleteOnClose);
        delayDialog->setDelay(mDelay);
        QObject::connect(delayDialog.data(), SIGNAL(accepted()), q, SLOT(_q_handleDelayAccepted()));
    }
    delayDialog->adjustSize();
    CZirko::centerOnCursorScreen(delayDialog);
    delayDialog->show();
    delayDialog->raise();
    delayDialog->activateWindow();
}

void CScreensnapPrivate::_q_handleDelayAccepted()
{
    Q_Q(CScreensnap);
    auto *dialog = qobject_cast<CScreensnapDelayDialog *>(q->sender());
    if (!dialog) {
        qWarning() << Z_FUNC << ": can't get pointer to sender";
        return;
    }
    mDelay = dialog->delay();
    {
        CSettingsV2RW settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        settings.setValue(QStringLiteral("screenSnapDelay"), mDelay * 1000);
        settings.endGroup();
    }
    updateDelayText();
}

void CScreensnapPrivate::_q_handleUploadRequest(const QPixmap &picture, const QString &uploadTitle,
                                                const QString &description, const CPermissions &permissions,
                                                const QString &team)
{
    _q_handleUploadRequest(picture, uploadTitle, description, permissions, team, true);
}

void CScreensnapPrivate::_q_handleUploadRequest(const QPixmap &picture, const QString &uploadTitle,
                                                const QString &description, const CPermissions &permissions,
                                                const QString &team, bool addInModel)
{
    Q_Q(CScreensnap);
    UploadInfo info;
    info.window = qobject_cast<CDrawingWindow *>(q->sender());
    info.picture = picture;
    info.title = uploadTitle;
    info.description = description;
    info.team = team;
    info.permissions = permissions;
    queueUpload(info, addInModel);
}

void CScreensnapPrivate::_q_handleUploadRequest(const QModelIndexList &indexes, const CPermissions &permissions,
                                                bool removeLocalCopy)
{
    QStringList refused;
    for (const QModelIndex &index : indexes) {
        const quint64 id = store->id(index);
        if (id == 0) {
            qDebug() << Z_FUNC << ": id is invalid";
            continue;
        }
        UploadInfo info;
        info.picture = store->pixmap(index);
        info.title = store->title(index);
        // Its picture copy went or was refused: a request without its
        // picture would still earn the entry a link.
        if (info.picture.isNull()) {
            qWarning() << Z_FUNC << ": at [1] item [" << id << "] has no picture to send; not sent";
            refused << info.title;
            continue;
        }
        info.description = store->description(index);
        info.team = store->teamId(index);
        info.permissions = permissions;
        info.storeId = id;
        // The user's file goes only once the upload has its link.
        const QString local = store->localPath(index);
        if (removeLocalCopy && CRecentScreensnapsModel::isUsablePath(local))
            info.removeAfterUpload = local;
        queueUpload(info, false);
    }
    if (!refused.isEmpty())
        showUploadRefused(refused);
}

void CScreensnapPrivate::showUploadRefused(const QStringList &titles)
{
    // Not modal: the request arrives inside the recent dialog's own call.
    QWidget *over = recentDialog ? static_cast<QWidget *>(recentDialog.data()) : parentWidget();
    auto *box = new QMessageBox(QMessageBox::Critical, CScreensnap::tr("Zirko Screensnap error"),
                                CScreensnap::tr("can't upload a null image"), QMessageBox::Ok, over);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Titles come from the index file: text, not markup.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(titles.join(QLatin1Char('\n')));
    box->adjustSize();
    CZirko::centerOnCursorScreen(box);
    box->show();
}

void CScreensnapPrivate::queueUpload(const UploadInfo &request, bool addInModel)
{
    // A window asks once: a second request while its first waits adds
    // nothing. Entries of the recent list have no window and are all sent.
    if (request.window) {
        for (const UploadInfo &queued : qAsConst(mUploadInfo)) {
            if (queued == request) {
                qDebug() << Z_FUNC << ": at [1] already queued for this window";
                return;
            }
        }
    }
    UploadInfo info = request;
    if (addInModel)
        info.storeId = store->addScreensnap(info.picture, info.title, info.description, info.team);
    mUploadInfo.append(info);
    qDebug() << Z_FUNC << ": at [2] queued" << mUploadInfo.size() << "store id" << info.storeId;
    _q_sendNext();
}

void CScreensnapPrivate::_q_sendNext()
{
    // The oldest record goes first; the next waits until it is settled.
    if (mUploadInfo.isEmpty() || mUploadInfo.first().session)
        return;
    uploadScreensnap(mUploadInfo.first());
}

void CScreensnapPrivate::uploadScreensnap(UploadInfo &info)
{
    Q_Q(CScreensnap);
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::ScreenSnapPath)), CNetworkRequest::Post);
    const QString company = info.team.isEmpty() ? CUserData::currentCompany().id() : info.team;
    const QString user = CUserData::userId();
    request.setName(QStringLiteral("Screensnap"));
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    request.setParameter(QStringLiteral("company"), company);
    request.setParameter(QStringLiteral("user"), user);
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("author"), CUserData::userName());
    request.setParameter(QStringLiteral("title"), info.title);
    request.setParameter(QStringLiteral("description"), info.description);
    request.setParameter(QStringLiteral("permissions"), info.permissions.toString());
    request.setParameter(QStringLiteral("screen"), info.picture);
    {
        // A screensnap is written at the snapshots' stored quality, not at
        // the image writer's default.
        CSettingsV2RO settings;
        request.setImageQuality(settings.value(QStringLiteral("Snapshots/imageQuality"), 100).toInt());
    }
    request.setParameter(QStringLiteral("timestamp"), CBiasedTime::currentDateTimeUtc());
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    const QString encodedCompany = QString::fromLatin1(QUrl::toPercentEncoding(company));
    const QString encodedUser = QString::fromLatin1(QUrl::toPercentEncoding(user));
    request.setParameter(QStringLiteral("url"),
                         CNetworkConfig::path(CNetworkConfig::ScriptsPath)
                             + QStringLiteral("/screensnap?company_id=%1&user_id=%2&client_ts=%3")
                                   .arg(encodedCompany, encodedUser)
                                   .arg(CBiasedTime::currentDateTimeUtc().toSecsSinceEpoch()));
    // Each upload has a dialog of its own: one given up or failed before
    // may still be on its way out, or show its error.
    info.dialog = initUploadProgressDialog(parentWidget());
    QObject::connect(info.dialog.data(), SIGNAL(abortRequest()), q, SLOT(_q_handleUploadCanceled()));

    auto *session = new CNetworkSession(q);
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Advanced"));
        settings.beginGroup(QStringLiteral("Connection"));
        if (settings.value(QStringLiteral("uplSpeedLimit4ScreensnapUsing"), false).toBool())
            session->setUploadSpeedLimit(settings.value(QStringLiteral("uplSpeedLimit4ScreensnapValue"), 0).toInt());
        settings.endGroup();
        settings.endGroup();
    }
    session->setRequest(request);
    info.session = session;
    QObject::connect(session, SIGNAL(finished()), q, SLOT(_q_handleSessionFinished()));
    QObject::connect(session, &CNetworkSession::uploadProgress, info.dialog.data(),
                     &CScreensnapUploadDialog::setProgress);
    // The request itself holds the account password: only its shape is traced.
    qDebug() << Z_FUNC << ": at [1] company" << company << "permissions" << info.permissions.type() << "limit"
             << session->uploadSpeedLimit() << "store id" << info.storeId;
    session->startTransmission();
}

CScreensnapUploadDialog *CScreensnapPrivate::initUploadProgressDialog(QWidget *over)
{
    auto *dialog = new CScreensnapUploadDialog(over);
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Window);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    CZirko::centerOnCursorScreen(dialog);
    return dialog;
}

int CScreensnapPrivate::uploadRow(const QObject *sessionOrDialog) const
{
    for (int row = 0; row < mUploadInfo.size(); ++row) {
        const UploadInfo &info = mUploadInfo.at(row);
        if (info.session == sessionOrDialog || info.dialog == sessionOrDialog)
            return row;
    }
    return -1;
}

void CScreensnapPrivate::_q_handleSessionFinished()
{
    Q_Q(CScreensnap);
    auto *session = qobject_cast<CNetworkSession *>(q->sender());
    if (!session) {
        qDebug() << Z_FUNC << ": can't get pointer to sender";
        return;
    }
    session->disconnect(q);
    // A time-out leaves the connection open: it goes with the session.
    session->abort();
    session->deleteLater();
    const int row = uploadRow(session);
    if (row < 0) {
        qDebug() << Z_FUNC << ": at [1] the upload was given up already";
        return;
    }
    mUploadInfo[row].session.clear();
    if (session->isTimeoutExpired()) {
        handleFailed(row, CScreensnap::tr("The server did not answer in time"));
        return;
    }
    const CNetworkError error = session->lastError();
    if (error.isError()) {
        handleFailed(row, error.errorString());
        return;
    }
    CNetworkResponse response = session->response();
    response.parseAccording2DetectedFormat();
    const QString status = response.value(QStringLiteral("status"));
    const QString link = response.value(QStringLiteral("shorturl")).trimmed();
    // Answers are traced by their outcome only.
    qDebug() << Z_FUNC << ": at [2] http" << response.httpStatusCode() << "size" << response.rawData().size()
             << "status" << status << "short url" << link;
    if (status == QLatin1String("S_OK") && !link.isEmpty()) {
        handleUploaded(row, link);
        return;
    }
    if (link.isEmpty())
        qDebug() << Z_FUNC << ": shortURL is epmty";
    const QString errmsg = response.value(QStringLiteral("errmsg")).trimmed();
    handleFailed(row, errmsg.isEmpty() ? CScreensnap::tr("no short URL in the answer") : errmsg);
}

void CScreensnapPrivate::handleUploaded(int row, const QString &shortUrl)
{
    Q_Q(CScreensnap);
    const UploadInfo info = mUploadInfo.takeAt(row);
    delete info.dialog.data();
    if (CDrawingWindow *window = info.window.data()) {
        editorWindows.removeAll(info.window);
        deleteWhenIdle(window);
    }
    QGuiApplication::clipboard()->setText(shortUrl);
    ZirkoEventManager::instance()->sendEvent(new ShortUrlEvent(QUrl(shortUrl), QUrl()), nullptr);
    if (info.storeId != 0) {
        store->setShortUrl(info.storeId, shortUrl);
        if (!info.removeAfterUpload.isEmpty()) {
            if (QFile::remove(info.removeAfterUpload))
                store->setLocalPath(info.storeId, QString());
            else
                qDebug() << Z_FUNC << ": can't remove file " << info.removeAfterUpload;
        }
        store->submit();
    }
    qDebug() << Z_FUNC << ": at [1] store id" << info.storeId << "left" << mUploadInfo.size();
    QMetaObject::invokeMethod(q, "_q_sendNext", Qt::QueuedConnection);
}

void CScreensnapPrivate::handleFailed(int row, const QString &error)
{
    Q_Q(CScreensnap);
    // Settled: the picture goes back to its window, and the uploads behind
    // it go on.
    const UploadInfo info = mUploadInfo.takeAt(row);
    qWarning() << Z_FUNC << ": at [1] upload failed:" << error << "store id" << info.storeId << "left"
               << mUploadInfo.size();
    CScreensnapUploadDialog *dialog = info.dialog.data();
    if (CDrawingWindow *window = info.window.data()) {
        // The window back, and the error in a dialog of its own, which the
        // window manager keeps above it.
        CWindowSystem::bringToFront(window);
        delete dialog;
        dialog = initUploadProgressDialog(window);
    } else if (!dialog) {
        qDebug() << Z_FUNC << ": at [2] its dialog is gone; the error in a new one";
        dialog = initUploadProgressDialog(parentWidget());
    }
    // It only shows the error now: its buttons and close give nothing up.
    dialog->disconnect(q);
    dialog->setError(error);
    CWindowSystem::bringToFront(dialog);
    QMetaObject::invokeMethod(q, "_q_sendNext", Qt::QueuedConnection);
}

void CScreensnapPrivate::_q_handleUploadCanceled()
{
    Q_Q(CScreensnap);
    const int row = uploadRow(q->sender());
    if (row >= 0) {
        const UploadInfo info = mUploadInfo.takeAt(row);
        if (CNetworkSession *session = info.session.data()) {
            session->disconnect(q);
            session->abort();
            session->deleteLater();
        }
        qDebug() << Z_FUNC << ": at [1] given up, store id" << info.storeId << "left" << mUploadInfo.size();
        if (CDrawingWindow *window = info.window.data())
            CWindowSystem::bringToFront(window);
    } else if (!editorWindows.isEmpty() && editorWindows.last()) {
        CWindowSystem::bringToFront(editorWindows.last());
    }
    // Its dialog closes after this signal; the next upload opens its own.
    QMetaObject::invokeMethod(q, "_q_sendNext", Qt::QueuedConnection);
}

void CScreensnapPrivate::dropUploads()
{
    for (const UploadInfo &info : qAsConst(mUploadInfo)) {
        if (CNetworkSession *session = info.session.data()) {
            session->disconnect(q_ptr);
            session->abort();
            session->deleteLater();
        }
        delete info.dialog.data();
    }
    mUploadInfo.clear();
}

CScreensnap::CScreensnap(QObject *parent)
    : CAbstractCoreObject(parent)
    , d_ptr(new CScreensnapPrivate(this))
{
    Q_D(CScreensnap);
    registerMetaTypes();
    d->init();
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ExitRequest, ZirkoEvent::TeamList, ZirkoEvent::DelayedSS,
                                           ZirkoEvent::ContractChanged});
}

CScreensnap::~CScreensnap() = default;

QMenu *CScreensnap::menu() const
{
    Q_D(const CScreensnap);
    return d->menu;
}

CRecentScreensnapsModel *CScreensnap::recentScreensnaps() const
{
    Q_D(const CScreensnap);
    return d->store;
}

QStringList CScreensnap::permissionsNames()
{
    return {tr("Public"), tr("Team"), tr("Password")};
}

QStringList CScreensnap::toolNames()
{
    return CDrawingWindow::toolNames();
}

QStringList CScreensnap::lineModeNames()
{
    return CDrawingWindow::lineModeNames();
}

void CScreensnap::registerMetaTypes()
{
    qRegisterMetaType<CPermissions>("CPermissions");
    qRegisterMetaType<QList<CTeam>>("QList<CTeam>");
    qRegisterMetaType<QModelIndexList>("QModelIndexList");
}

void CScreensnap::reset()
{
    Q_D(CScreensnap);
    CAbstractCoreObject::reset();
    d->teams.clear();
    // A sign-out may come while a dialog of one of these windows runs its
    // loop: the dialogs end and the windows go once that loop has returned.
    for (const QPointer<CDrawingWindow> &window : qAsConst(d->editorWindows)) {
        if (window)
            window->closeForGood();
    }
    d->editorWindows.clear();
    // The list belongs to the user who signed out.
    if (d->recentDialog) {
        endDialogs(d->recentDialog);
        d->recentDialog->close();
    }
    if (!d->setAsideCaptures.isEmpty())
        qDebug() << Z_FUNC << ": at [1] set-aside captures dropped:" << d->setAsideCaptures.size();
    d->setAsideCaptures.clear();
    // Captures still waiting for their moment take nothing.
    ++d->signOuts;
    for (Countdown &countdown : d->countdowns)
        countdown.dropped = true;
    d->dropUploads();
}

void CScreensnap::readSettings()
{
    Q_D(CScreensnap);
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    const int milliseconds = settings.value(QStringLiteral("screenSnapDelay"), 0).toInt();
    settings.endGroup();
    // A countdown from below zero would never end.
    if (milliseconds < 0)
        qWarning() << Z_FUNC << ": at [1] negative capture delay" << milliseconds << "ms read as none";
    d->mDelay = qMax(0, milliseconds) / 1000;
    if (d->delayAction)
        d->updateDelayText();
}

void CScreensnap::customEvent(QEvent *event)
{
    Q_D(CScreensnap);
    switch (int(event->type())) {
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() == 1)
            reset();
        break;
    case ZirkoEvent::TeamList:
        d->teams = static_cast<TeamListEvent *>(event)->teams();
        break;
    case ZirkoEvent::DelayedSS: {
        const auto *request = static_cast<DelayedSSEvent *>(event);
        if (d->countdownEnded(request->kind(), request->delay()))
            d->grab(request->kind());
        break;
    }
    case ZirkoEvent::ContractChanged:
        // After every receiver of this event, the tracker among them, has
        // taken the new contract and with it the current company.
        QMetaObject::invokeMethod(this, [d] { d->openSetAside(); }, Qt::QueuedConnection);
        break;
    default:
        CAbstractCoreObject::customEvent(event);
        break;
    }
}

#include "moc_cscreensnap.cpp"
