#include "ctraymanager.h"
#include "ctraymanager_p.h"

#include <cstdio>

#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/cacheevent.h"
#include "app/cdesktoppixmap.h"
#include "core/chatstatusevent.h"
#include "core/csettingsv2ro.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/exitrequestevent.h"
#include "core/imagehelpers.h"
#include "account/memoevent.h"
#include "core/openteamroomrequestevent.h"
#include "network/serverresponseevent.h"
#include "core/timetrackingevent.h"
#include "core/trace.h"
#include "core/ttchangestaterequestevent.h"
#include "core/zirko.h"
#include "core/zirkoeventmanager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTextDocument>
#include <QWidget>
#include <QtMath>

namespace {
// A server figure as a number; absent or not a number counts as 0.
double serverNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && qIsFinite(value) ? value : 0.0;
}
} // namespace

CTrayManagerPrivate::CTrayManagerPrivate(CTrayManager *q)
    : q_ptr(q)
{
    mClickGuard.setSingleShot(true);
}

void CTrayManagerPrivate::checkSystemTray()
{
    bool check = true;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Zirko"));
        check = settings.value(QStringLiteral("checkSystemTray")).toBool();
        settings.endGroup();
    }
    qDebug() << "TrayManager: check =" << check;
    if (!check) {
        initSystemTrayIcon();
        return;
    }
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    qDebug() << "TrayManager: sys tray is available =" << available;
    if (available) {
        initSystemTrayIcon();
    } else {
        // Say where the status icon went; the program works the same with the
        // desktop icon. Standard error is the log file once logging runs.
        std::fprintf(stderr, "zirko-team: no system tray is running; the status icon is shown on the desktop\n");
        initDesktopPixmap();
    }
}

void CTrayManagerPrivate::initSystemTrayIcon()
{
    Q_Q(CTrayManager);
    mpSystemTrayIcon = new QSystemTrayIcon(q);
    mpSystemTrayIcon->setVisible(true);
    QObject::connect(mpSystemTrayIcon.data(), SIGNAL(activated(QSystemTrayIcon::ActivationReason)), q,
                     SLOT(_q_handleSystemTrayIconActivated(QSystemTrayIcon::ActivationReason)));
}

void CTrayManagerPrivate::initDesktopPixmap()
{
    Q_Q(CTrayManager);
    QObject *parent = q->parent();
    if (!parent) {
        qCritical() << Z_FUNC << ": parent of CTrayManager is NULL!";
        return;
    }
    QWidget *widget = qobject_cast<QWidget *>(parent);
    if (!widget) {
        qCritical() << Z_FUNC << ": parent of CTrayManager is not widget type!";
        return;
    }
    mpDesktopPixmap = new CDesktopPixmap(widget);
    QObject::connect(mpDesktopPixmap.data(), SIGNAL(activated(QSystemTrayIcon::ActivationReason)), q,
                     SLOT(_q_handleSystemTrayIconActivated(QSystemTrayIcon::ActivationReason)));
    mpDesktopPixmap->show();
}

void CTrayManagerPrivate::update()
{
    qDebug() << Z_FUNC << ": at [0]";
    combine();
    qDebug() << Z_FUNC << ": at [1]";
    updateToolTip();
    qDebug() << Z_FUNC << ": at [2]";
    refresh();
    qDebug() << Z_FUNC << ": at [3]";
}

void CTrayManagerPrivate::refresh()
{
    mIcon.compose();
    setTrayPixmap(mIcon.pixmap());
    updateToolTip();
}

void CTrayManagerPrivate::setTrayPixmap(const QPixmap &pixmap)
{
    if (mpDesktopPixmap)
        mpDesktopPixmap->setPixmap(pixmap);
    else if (mpSystemTrayIcon)
        mpSystemTrayIcon->setIcon(QIcon(pixmap));
}

void CTrayManagerPrivate::setTrayIconToolTip(const QString &plainText)
{
    // The tip holds the user's, the company's and the memo's text: a tip
    // that looks like markup would be shown as markup (and could fetch what
    // it names), so it is handed over as escaped text then.
    const QString text = Qt::mightBeRichText(plainText) ? Qt::convertFromPlainText(plainText, Qt::WhiteSpaceNormal)
                                                        : plainText;
    if (mpDesktopPixmap) {
        mpDesktopPixmap->setToolTip(text);
        return;
    }
    qDebug() << Z_FUNC << ": set tool tip " << text;
    if (mpSystemTrayIcon)
        mpSystemTrayIcon->setToolTip(text);
    if (mMaintenance && !mMaintenanceMessageShown) {
        mMaintenanceMessageShown = true;
        if (mpSystemTrayIcon)
            mpSystemTrayIcon->showMessage(QCoreApplication::applicationName(),
                                          CTrayManager::tr("Zirko is in maintenance"), QSystemTrayIcon::Information,
                                          10000);
    }
}

void CTrayManagerPrivate::setTrayIcon(const QIcon &icon)
{
    if (icon.isNull()) {
        qCritical() << Z_FUNC << ": Icon is null!";
        return;
    }
    mIcon.setBase(icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off));
    refresh();
}

void CTrayManagerPrivate::setContextMenu(QMenu *menu)
{
    if (mpDesktopPixmap)
        mpDesktopPixmap->setContextMenu(menu);
    else if (mpSystemTrayIcon)
        mpSystemTrayIcon->setContextMenu(menu);
}

void CTrayManagerPrivate::_q_handleSystemTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    qDebug() << Z_FUNC << ": at [0] reason ==" << int(reason);
    if (reason != QSystemTrayIcon::Trigger)
        return;
    // A double click comes as two clicks: the first acts, the second (and
    // anything else within the double-click interval) does not, so that
    // switching tracking never starts and stops it at once.
    if (mClickGuard.isActive()) {
        qDebug() << Z_FUNC << ": at [0.1] second click of a double click ignored";
        return;
    }
    mClickGuard.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (mTrayIconAction == SwitchTimeTracking) {
        qDebug() << Z_FUNC << ": at [1] request 2 (switch time tracking)";
        ZirkoEventManager::instance()->sendEvent(new TTChangeStateRequestEvent(2));
    } else {
        qDebug() << Z_FUNC << ": at [2] open the team room";
        ZirkoEventManager::instance()->sendEvent(new OpenTeamRoomRequestEvent);
    }
}

void CTrayManagerPrivate::combine()
{
    mIcon.clearLayers();
    QString chatLayer;
    if (mCacheFull) {
        qDebug() << Z_FUNC << ": at [1] cache is full";
        mIcon.setBase(resourcePixmap(QStringLiteral("tray_cache_full.png")));
    } else if (mTimeTrackingIsActive) {
        qDebug() << Z_FUNC << ": at [2] tracking, chat status" << mChatStatus;
        QString base = QStringLiteral("workStatusActiveAvailable.png");
        switch (mChatStatus) {
        case Zirko::Offline:
        case Zirko::NotAvailable:
            qDebug() << Z_FUNC << ": at [2.1]";
            chatLayer = QStringLiteral("tray_broken");
            break;
        case Zirko::Away:
            qDebug() << Z_FUNC << ": at [2.2]";
            base = QStringLiteral("working_idle.png");
            break;
        case Zirko::Available:
        case Zirko::Online:
            qDebug() << Z_FUNC << ": at [2.3]";
            if (!mChatAvailable)
                chatLayer = QStringLiteral("chat_dnd");
            break;
        case Zirko::Connecting:
            qDebug() << Z_FUNC << ": at [2.4]";
            chatLayer = QStringLiteral("chat_connecting");
            break;
        default:
            qDebug() << Z_FUNC << ": at [2.5]";
            break;
        }
        mIcon.setBase(resourcePixmap(base));
    } else {
        qDebug() << Z_FUNC << ": at [3] not tracking, chat status" << mChatStatus;
        QString base = QStringLiteral("workStatusPrivateUnavailable.png");
        switch (mChatStatus) {
        case Zirko::Offline:
        case Zirko::NotAvailable:
            qDebug() << Z_FUNC << ": at [3.1]";
            chatLayer = QStringLiteral("tray_broken");
            break;
        case Zirko::Away:
            qDebug() << Z_FUNC << ": at [3.2]";
            break;
        case Zirko::Busy:
            qDebug() << Z_FUNC << ": at [3.3]";
            chatLayer = QStringLiteral("chat_dnd");
            break;
        case Zirko::Available:
        case Zirko::Online:
            qDebug() << Z_FUNC << ": at [3.4]";
            if (mChatAvailable)
                base = QStringLiteral("status_online_inactive.png");
            break;
        case Zirko::Connecting:
            qDebug() << Z_FUNC << ": at [3.5]";
            chatLayer = QStringLiteral("chat_connecting");
            break;
        default:
            // An unknown status keeps the picture it had.
            qDebug() << Z_FUNC << ": at [3.6]";
            base.clear();
            break;
        }
        if (!base.isEmpty())
            mIcon.setBase(resourcePixmap(base));
    }
    if (!chatLayer.isEmpty())
        mIcon.addLayer(chatLayer, resourcePixmap(chatLayer + QStringLiteral(".png")));

    if (mCacheNotEmpty) {
        const QString cacheLayer = mCacheUploading ? QStringLiteral("cache_uploading")
                                                   : QStringLiteral("tray_caching_overlay");
        qDebug() << Z_FUNC << (mCacheUploading ? ": at [4.1]" : ": at [4.2]") << cacheLayer;
        mIcon.addLayer(cacheLayer, resourcePixmap(cacheLayer + QStringLiteral(".png")));
    }
}

void CTrayManagerPrivate::updateToolTip()
{
    QString text = QStringLiteral("Zirko Team -");
    QString details;
    const CTeam company = CUserData::currentCompany();
    if (company.isValid()) {
        details = QStringLiteral(" (") + CUserData::userAtCompany(CUserData::userName(), company);
        if (mWeekHoursLimit != -1.0 && mWeekHoursWorked != -1.0)
            details += QStringLiteral(" %1/%2").arg(mWeekHoursWorked).arg(mWeekHoursLimit);
        details += QLatin1Char(')');
    }
    if (mTimeTrackingIsActive)
        text += CTrayManager::tr(" working");
    else if (mChatStatus == Zirko::Available)
        text += CTrayManager::tr(" Available");
    else
        text += CTrayManager::tr(" Private");
    text += details;
    if (mTimeTrackingIsActive)
        text += QStringLiteral("\n[%1]").arg(CZirko::memoText(mMemo));
    if (mCacheUploading)
        text += CTrayManager::tr("\nCache uploading %1%").arg(mCacheUploadPercent);
    else if (mCacheNotEmpty)
        text += CTrayManager::tr("\n Caching (cache full %1%)").arg(mCacheFillPercent);
    else if (mCacheFull)
        text += CTrayManager::tr("\n Cache full");
    if (mMaintenance)
        text += CTrayManager::tr("\n Zirko is in maintenance");
    setTrayIconToolTip(text);
    qDebug() << Z_FUNC << ": toolTip =" << text;
}

QPixmap CTrayManagerPrivate::statusPixmap() const
{
    return ::statusPixmap(mChatStatus, mTimeTrackingIsActive ? 1 : 0);
}

CTrayManager::CTrayManager(QObject *parent)
    : QObject(parent)
    , d_ptr(new CTrayManagerPrivate(this))
{
    Q_D(CTrayManager);
    d->checkSystemTray();
    d->mIcon.setBase(resourcePixmap(QStringLiteral("workStatusPrivateUnavailable.png")));
    d->refresh();
    d->setTrayIconToolTip(tr("Zirko Team - Offline"));
    readSettings();
    ZirkoEventManager *events = ZirkoEventManager::instance();
    events->registerReceiver(this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ChatStatus, ZirkoEvent::TimeTracking,
                                                                ZirkoEvent::Cache, ZirkoEvent::ExitRequest,
                                                                ZirkoEvent::ServerResponseEvent, ZirkoEvent::Memo,
                                                                ZirkoEvent::ChatAvailability});
    events->registerReceiver(this, ZirkoEvent::ATcommand);
}

CTrayManager::~CTrayManager()
{
    Q_D(CTrayManager);
    if (d->mpDesktopPixmap)
        d->mpDesktopPixmap->setClosable(true);
}

void CTrayManager::setContextMenu(QMenu *menu)
{
    Q_D(CTrayManager);
    d->setContextMenu(menu);
}

QSystemTrayIcon *CTrayManager::systemTrayIcon() const
{
    Q_D(const CTrayManager);
    return d->mpSystemTrayIcon;
}

CDesktopPixmap *CTrayManager::desktopPixmap() const
{
    Q_D(const CTrayManager);
    return d->mpDesktopPixmap;
}

CLayeredPixmap CTrayManager::icon() const
{
    Q_D(const CTrayManager);
    return d->mIcon;
}

QString CTrayManager::toolTip() const
{
    Q_D(const CTrayManager);
    if (d->mpDesktopPixmap)
        return d->mpDesktopPixmap->toolTip();
    return d->mpSystemTrayIcon ? d->mpSystemTrayIcon->toolTip() : QString();
}

void CTrayManager::setTimeTrackerActive(bool active)
{
    Q_D(CTrayManager);
    qDebug() << Z_FUNC << ": mTimeTrackingIsActive == " << d->mTimeTrackingIsActive << " active == " << active;
    if (d->mTimeTrackingIsActive == active)
        return;
    d->mTimeTrackingIsActive = active;
    if (active && d->mChatStatusToWorkingOnStart) {
        d->mChatAvailable = true;
        ZirkoEventManager::instance()->sendEvent(new ChatStatusEvent(Zirko::Available), this);
    }
    d->update();
}

void CTrayManager::readSettings()
{
    Q_D(CTrayManager);
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    d->mChatStatusToWorkingOnStart =
        settings.value(QStringLiteral("setChatStatusToWorkingWhenStartTrackingTime")).toBool();
    d->mChatStatusToPrivateOnStop = settings.value(QStringLiteral("setChatStatusToPrivateWhenStopTrackingTime")).toBool();
    settings.endGroup();
    settings.endGroup();
    settings.beginGroup(QStringLiteral("General"));
    const QString action = settings.value(QStringLiteral("doubleClickOnTrayIconAction")).toString();
    settings.endGroup();
    if (action == QLatin1String("Open_team_room"))
        d->mTrayIconAction = CTrayManagerPrivate::OpenTeamRoom;
    else if (action == QLatin1String("Switch_time_tracking"))
        d->mTrayIconAction = CTrayManagerPrivate::SwitchTimeTracking;
    qDebug() << Z_FUNC << ": tray icon action" << action << "->" << int(d->mTrayIconAction);
}

void CTrayManager::reset()
{
    Q_D(CTrayManager);
    d->mMemo.clear();
    d->refresh();
    d->setTrayIconToolTip(tr("Zirko Team - Offline"));
}

void CTrayManager::customEvent(QEvent *event)
{
    Q_D(CTrayManager);
    switch (int(event->type())) {
    case ZirkoEvent::ChatStatus:
        d->mChatStatus = static_cast<ChatStatusEvent *>(event)->status();
        break;
    case ZirkoEvent::TimeTracking:
        d->mTimeTrackingIsActive = static_cast<TimeTrackingEvent *>(event)->state() == 1;
        break;
    case ZirkoEvent::ServerResponseEvent: {
        const CNetworkResponse response = static_cast<ServerResponseEvent *>(event)->response();
        const double limit = serverNumber(response.value(QStringLiteral("assignment_week_hours_limit")));
        const double worked = serverNumber(response.value(QStringLiteral("assignment_week_hours_worked")));
        if (limit != 0.0) {
            d->mWeekHoursLimit = limit;
            d->mWeekHoursWorked = worked;
        } else {
            d->mWeekHoursLimit = -1.0;
            d->mWeekHoursWorked = -1.0;
        }
        break;
    }
    case ZirkoEvent::Cache: {
        const auto *cache = static_cast<CacheEvent *>(event);
        // A cache without capacity has the fill level the event defines for it.
        d->mCacheFillPercent = cache->fillPercent();
        d->mCacheFull = cache->size() >= cache->capacity();
        d->mCacheNotEmpty = cache->size() > 0;
        d->mCacheUploading = cache->isUploading();
        d->mCacheUploadPercent = cache->uploadPercent();
        break;
    }
    case ZirkoEvent::Memo:
        d->mMemo = static_cast<MemoEvent *>(event)->memo();
        break;
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() == 1)
            reset();
        return;
    case ZirkoEvent::ChatAvailability:
        d->mChatAvailable = static_cast<ChatStatusEvent *>(event)->status() != Zirko::Busy;
        break;
    case ZirkoEvent::ATcommand: {
        const QStringList sl = static_cast<ATcommandEvent *>(event)->command();
        qDebug() << Z_FUNC << ": at [3] sl==" << ATcommandEvent::shownCommand(sl);
        if (sl == QStringList{QStringLiteral("ping"), QStringLiteral("tray_icon"), QStringLiteral("cached")})
            ZirkoEventManager::instance()->sendEvent(
                new ATeventEvent({QStringLiteral("pong"), QStringLiteral("tray_icon"), QStringLiteral("cached"),
                                  d->mCacheNotEmpty ? QStringLiteral("true") : QStringLiteral("false")}));
        return;
    }
    default:
        QObject::customEvent(event);
        return;
    }
    d->update();
}

#include "moc_ctraymanager.cpp"
