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
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/cpermissions.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnapdelaydialog.h"
#include "shared/czirkoservice.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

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
}

void CScreensnapPrivate::init()
{
    Q_Q(CScreensnap);
    store = new CRecentScreensnapsModel(q);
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

void CScreensnapPrivate::startCapture(int kind, const char *grabSlot)
{
    Q_Q(CScreensnap);
    qDebug() << Z_FUNC << ": at [1] kind" << kind << "delay" << mDelay;
    if (mDelay != 0)
        ZirkoEventManager::instance()->sendEvent(new DelayedSSEvent(mDelay, kind, -1), q);
    else
        QTimer::singleShot(GrabDelayMs, q, grabSlot);
}

void CScreensnapPrivate::_q_snapWholeScreenSlot()
{
    startCapture(WholeDesktop, SLOT(_q_snapWholeScreen()));
}

void CScreensnapPrivate::_q_snapScreenUnderMouseSlot()
{
    startCapture(ScreenUnderMouse, SLOT(_q_snapScreenUnderMouse()));
}

void CScreensnapPrivate::_q_snapOfTopLevelWindowSlot()
{
    startCapture(ActiveWindow, SLOT(_q_snapOfTopLevelWindow()));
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
    if (!CUserData::currentCompany().isValid()) {
        // Nothing opens them later: only the last few are kept, and a
        // sign-out drops them.
        setAside.append(image);
        while (setAside.size() > MaxSetAside)
            setAside.removeFirst();
        qWarning() << Z_FUNC << ": at [2] no valid current company: the capture opens no drawing window, set aside"
                   << setAside.size() << "of at most" << MaxSetAside;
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
    CZirko::centerOnCursorScreen(window);
    window->show();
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
    if (store->hasIndexFile()) {
        // The list's own window comes with the recent screensnaps dialog.
        qDebug() << Z_FUNC << ": at [1] recent screensnaps:" << store->rowCount();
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

CScreensnap::CScreensnap(QObject *parent)
    : CAbstractCoreObject(parent)
    , d_ptr(new CScreensnapPrivate(this))
{
    Q_D(CScreensnap);
    registerMetaTypes();
    d->init();
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ExitRequest, ZirkoEvent::TeamList, ZirkoEvent::DelayedSS});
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
    for (const QPointer<CDrawingWindow> &window : qAsConst(d->editorWindows))
        delete window.data();
    d->editorWindows.clear();
    if (!d->setAside.isEmpty())
        qDebug() << Z_FUNC << ": at [1] set-aside captures dropped:" << d->setAside.size();
    d->setAside.clear();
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
    case ZirkoEvent::DelayedSS:
        switch (static_cast<DelayedSSEvent *>(event)->kind()) {
        case WholeDesktop:
            d->_q_snapWholeScreen();
            break;
        case ScreenUnderMouse:
            d->_q_snapScreenUnderMouse();
            break;
        case ActiveWindow:
            d->_q_snapOfTopLevelWindow();
            break;
        default:
            qWarning() << Z_FUNC << ": at [1] unknown capture kind" << static_cast<DelayedSSEvent *>(event)->kind();
            break;
        }
        break;
    default:
        CAbstractCoreObject::customEvent(event);
        break;
    }
}

#include "moc_cscreensnap.cpp"
