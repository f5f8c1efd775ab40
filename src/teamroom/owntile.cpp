#include "owntile.h"

#include "core/cbiasedtime.h"
#include "account/contractsmodel.h"
#include "account/cuserdata.h"
#include "core/imagehelpers.h"
#include "account/teamcache.h"
#include "core/texthelpers.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "account/contractchangedevent.h"
#include "account/contratslistevent.h"
#include "account/memoevent.h"
#include "network/serverresponseevent.h"
#include "core/zirkoevents.h"
#include "network/cnetworkconfig.h"
#include "shared/czirkoservice.h"
#include "teamroom/owntileimageprovider.h"
#include "teamroom/owntiletypes.h"
#include "teamroom/qmlcombobox.h"

#include <QMetaObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedLayout>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

namespace {
const char *const WidgetName = "owntile_widget";
const int ClockMs = 15000;
const int TileWidth = 428;
const int TileHeight = 322;

void postReport(const QStringList &words)
{
    ZirkoEventManager::instance()->sendEvent(new ATeventEvent(words));
}
} // namespace

OwnTile::OwnTile(QWidget *parent)
    : QWidget(parent)
    , mCurrentContract()
{
    setObjectName(QStringLiteral("OwnTile"));

    auto *layout = new QStackedLayout;
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    setLayout(layout);

    mpContractsModel = new ContractsModel(this);
    mpImageProvider = new OwnTileImageProvider;

    holdForScene(&OwnTile::userInfoAvailable);
    holdForScene(&OwnTile::timeChanged);
    holdForScene(&OwnTile::memoChanged);
    holdForScene(&OwnTile::lastWorkedInfo);
    holdForScene(&OwnTile::timeTrackingStateChanged);
    holdForScene(&OwnTile::timeWorkedToday);
    holdForScene(&OwnTile::timeWorkedThisWeek);
    holdForScene(&OwnTile::currentWeekStr);
    holdForScene(&OwnTile::hoursLimit);

    notifyAboutTimeChange();
    notifyAboutMemoChange(tr("Track my time to ..."));

    mTimerId = startTimer(ClockMs);

    using E = ZirkoEvent;
    ZirkoEventManager::instance()->registerReceiver(
        this, QList<E::ZirkoType>{E::UserInformation, E::ChatStatus, E::Memo, E::UserApiData, E::Snapshot,
                                  E::TimeTracking, E::ContractsListLodaed, E::Team, E::ServerResponseEvent,
                                  E::ContractChanged, E::ExitRequest, E::SignIn, E::ATcommand});

    setMinimumSize(TileWidth, TileHeight);
    emit currentWeekStr(currentWeek());
}

OwnTile::~OwnTile()
{
    ZirkoEventManager::instance()->removeReceiver(this);
    // The scene's engine owns the provider once it is built.
    if (!mpView)
        delete mpImageProvider;
}

void OwnTile::ensureScene()
{
    if (mpView)
        return;
    qDebug() << Z_FUNC << ": at [0] building the scene";
    mpView = new QQuickWidget(this);
    mpView->setResizeMode(QQuickWidget::SizeRootObjectToView);

    registerOwnTileTypes();
    // The tile's own start script runs here: without a model in the chooser
    // it shows the first-start screen.
    mpView->setSource(QUrl(QStringLiteral("qrc:/qml/owntile.qml")));
    for (const QQmlError &error : mpView->errors())
        qWarning() << Z_FUNC << ": at [1]" << error.toString();

    layout()->addWidget(mpView);
    mpView->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    setContractsModel();

    if (QQuickItem *top = mpView->rootObject()) {
        connect(this, SIGNAL(userInfoAvailable(QVariant)), top, SLOT(updateUserInfo(QVariant)));
        connect(this, SIGNAL(timeChanged(QVariant)), top, SLOT(setTime(QVariant)));
        connect(this, SIGNAL(memoChanged(QVariant)), top, SLOT(setMemo(QVariant)));
        connect(this, SIGNAL(lastWorkedInfo(QVariant)), top, SLOT(setLastWorkedTime(QVariant)));
        connect(this, SIGNAL(updateSnapshotImagesRequest()), top, SLOT(updateSnapshotImages()));
        connect(this, SIGNAL(timeTrackingStateChanged(QVariant)), top, SLOT(setTTState(QVariant)));
        connect(this, SIGNAL(timeWorkedToday(QVariant,QVariant)), top, SLOT(setTimeWorkedToday(QVariant,QVariant)));
        connect(this, SIGNAL(timeWorkedThisWeek(QVariant,QVariant)), top,
                SLOT(setTimeWorkedThisWeek(QVariant,QVariant)));
        connect(this, SIGNAL(currentWeekStr(QVariant)), top, SLOT(setCurrentWeek(QVariant)));
        connect(this, SIGNAL(hoursLimit(QVariant)), top, SLOT(setLimit(QVariant)));
        connect(top, SIGNAL(ttButtonClicked()), this, SLOT(handleTTButton()));
        connect(top, SIGNAL(webSiteRequested()), this, SLOT(openWebSite()));
    } else {
        qWarning() << Z_FUNC << ": at [2] the tile has no root object";
    }

    if (QmlComboBox *combo = contractsList()) {
        connect(combo, &QmlComboBox::currentIndexChanged, this, &OwnTile::handleNewContract);
        connect(combo, &QmlComboBox::contractChanged, this, &OwnTile::showCurrentContractData);
    }

    // Registered after loading, as the tile always was: its first request of
    // the activity picture finds nothing, the first user info loads them all.
    mpView->engine()->addImageProvider(QStringLiteral("owntile"), mpImageProvider);

    // What the tile was told before its scene existed, in the order it came.
    const auto held = std::exchange(mHeld, {});
    for (const Held &told : held)
        told.again();
}

template<typename... Args>
void OwnTile::holdForScene(void (OwnTile::*signal)(Args...))
{
    const int kind = mHeldKinds++;
    connect(this, signal, this, [this, signal, kind](Args... values) {
        if (mpView)
            return;
        // Only the latest of a kind counts: the scene's setters keep the last.
        mHeld.erase(std::remove_if(mHeld.begin(), mHeld.end(), [kind](const Held &told) { return told.kind == kind; }),
                    mHeld.end());
        mHeld.push_back({kind, [this, signal, values...] { emit(this->*signal)(values...); }});
    });
}

QQuickWidget *OwnTile::view()
{
    ensureScene();
    return mpView;
}

void OwnTile::showEvent(QShowEvent *event)
{
    ensureScene();
    QWidget::showEvent(event);
}

QSize OwnTile::sizeHint() const
{
    return QSize(TileWidth, TileHeight);
}

QSize OwnTile::minimumSizeHint() const
{
    return minimumSize();
}

QQuickItem *OwnTile::root()
{
    ensureScene();
    return mpView->rootObject();
}

void OwnTile::notifyAboutTimeChange()
{
    emit timeChanged(QVariant(CBiasedTime::currentDateTime().time()));
}

void OwnTile::notifyAboutMemoChange(const QString &memo)
{
    emit memoChanged(QVariant(memo));
}

void OwnTile::notifyAboutTTState(Zirko::WorkingStatus status)
{
    emit timeTrackingStateChanged(QVariant(status == Zirko::Normal));
}

void OwnTile::notifyAboutLastWorked(const QString &text)
{
    emit lastWorkedInfo(QVariant(text));
}

void OwnTile::handleTTButton()
{
    qDebug() << Z_FUNC << ": switch tracking";
    ZirkoEventManager::instance()->sendEvent(new TTChangeStateRequestEvent(2));
}

void OwnTile::handleNewContract(int index)
{
    qDebug() << Z_FUNC << ": index == " << index;
    QmlComboBox *combo = contractsList();
    if (!combo) {
        qDebug() << Z_FUNC << ": contracts list is null";
    } else {
        const Contract chosen = combo->currentContract();
        if (chosen.contractId() != mCurrentContract.contractId()) {
            // The tile is the sender, so it does not get its own announcement back.
            ZirkoEventManager::instance()->sendEvent(new ContractChangedEvent(chosen, mCurrentContract), this);
            mCurrentContract = chosen;
        }
        // What the tile knows of the new contract's company is kept, not shown.
        const CompanyRecord record = mCompanyRecords.value(chosen.teamId());
        qDebug() << Z_FUNC << ": record of team" << chosen.teamId() << (record.isNull() ? "is null" : "is kept");
    }
    showCurrentContractData();
}

void OwnTile::setContractsModel()
{
    QmlComboBox *combo = contractsList();
    if (!combo) {
        qDebug() << Z_FUNC << ": contracts list is null";
        return;
    }
    if (combo->model() != mpContractsModel)
        combo->setModel(mpContractsModel);
}

QString OwnTile::weekText(const QDate &day, const QLocale &locale)
{
    const QDate first = day.addDays(1 - day.dayOfWeek());
    const QDate last = first.addDays(6);
    QString text = tr("This week, ") + locale.monthName(first.month(), QLocale::ShortFormat) + QLatin1Char(' ')
        + QString::number(first.day()) + QLatin1Char('-');
    if (last.month() != first.month())
        text += locale.monthName(last.month(), QLocale::ShortFormat) + QLatin1Char(' ');
    return text + QString::number(last.day());
}

QString OwnTile::currentWeek()
{
    return weekText(CBiasedTime::currentDateTime().date(), locale());
}

QmlComboBox *OwnTile::contractsList()
{
    QQuickItem *top = root();
    return top ? top->findChild<QmlComboBox *>(QStringLiteral("contractCombo")) : nullptr;
}

Contract OwnTile::currentContract()
{
    QmlComboBox *combo = contractsList();
    return combo ? combo->currentContract() : Contract();
}

void OwnTile::showCurrentContractData()
{
    const Contract contract = currentContract();
    if (!contract.isValid()) {
        qDebug() << Z_FUNC << ": current contract is invalid";
        return;
    }
    const quint32 today = contract.minutesWorkedToday();
    emit timeWorkedToday(QVariant(today / 60), QVariant(today % 60));
    const quint32 week = contract.minutesWorkedThisWeek();
    qDebug() << Z_FUNC << ": total mins " << week << " hours " << week / 60 << " mins " << week % 60;
    emit timeWorkedThisWeek(QVariant(week / 60), QVariant(week % 60));
    // A contract without a limit hides the line, so that another contract's
    // limit does not stay on show.
    const quint32 limit = contract.minutesWeeklyLimit();
    emit hoursLimit(limit != 0 ? QVariant(limit / 60) : QVariant());
}

void OwnTile::setDefaultImages()
{
    QPixmap avatar = QPixmap::fromImage(CZirkoService::loadPortrait(CUserData::userId()));
    if (avatar.isNull())
        avatar = resourcePixmap(QStringLiteral("default_avatar.png"));
    mpImageProvider->setPixmap(QStringLiteral("avatar"), avatar);
    mpImageProvider->setPixmap(QStringLiteral("activity"), resourcePixmap(QStringLiteral("default_activity.png")));
    mpImageProvider->setPixmap(QStringLiteral("status"), statusPixmap(Zirko::Offline, Zirko::Private));
    refreshUserInfo();
}

void OwnTile::commitDataToCurrentContract(ServerResponseEvent *event)
{
    const QList<Contract> contracts = event->response().contracts();
    const Contract saved = CUserData::currentContract();
    Contract fresh;
    for (const Contract &contract : contracts) {
        if (contract.contractId() == saved.contractId()) {
            fresh = contract;
            break;
        }
    }
    if (!fresh.isValid())
        return;
    const QModelIndex index = mpContractsModel->indexOf(currentContract());
    mpContractsModel->setData(index, QVariant::fromValue(fresh), Qt::EditRole);
}

void OwnTile::refreshUserInfo()
{
    emit userInfoAvailable(QVariant(CUserData::userName()));
}

void OwnTile::openWebSite()
{
    // The marketplace's home page: the web host the profile page lives on.
    QUrl site(CNetworkConfig::path(CNetworkConfig::ProfilePath));
    site.setPath(QStringLiteral("/"));
    site.setQuery(QString());
    site.setFragment(QString());
    qDebug() << Z_FUNC << ":" << site.toString();
    CZirkoService::openUrl(site);
}

void OwnTile::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mTimerId)
        notifyAboutTimeChange();
    QWidget::timerEvent(event);
}

void OwnTile::handleUserInformation(QEvent *event)
{
    auto *info = static_cast<UserInformationEvent *>(event);
    const QString name = (info->firstName() + QLatin1Char(' ') + info->lastName()).trimmed();
    if (!name.isEmpty()) {
        CUserData::setUserName(name);
        refreshUserInfo();
    }
    const QPixmap portrait = QPixmap::fromImage(info->portrait());
    if (!portrait.isNull())
        mpImageProvider->setPixmap(QStringLiteral("avatar"), portrait);
    const QString teamId = CUserData::currentContract().teamId();
    qDebug() << Z_FUNC << ": teamId " << info->teamId() << " contract.teamId " << teamId;
    const QPixmap activity = QPixmap::fromImage(info->activityImage());
    if (info->teamId() == teamId) {
        if (!activity.isNull())
            mpImageProvider->setPixmap(QStringLiteral("activity"), activity);
    } else {
        mCompanyRecords.insert(info->teamId(), CompanyRecord{activity, QDateTime()});
    }
}

void OwnTile::handleUserApiData(QEvent *event)
{
    auto *data = static_cast<UserApiDataEvent *>(event);
    if (data->companyId() == CUserData::currentContract().teamId()) {
        notifyAboutLastWorked(relativeTimeText(data->lastWorked()));
        return;
    }
    CompanyRecord record = mCompanyRecords.value(data->companyId());
    record.lastWorked = data->lastWorked();
    mCompanyRecords.insert(data->companyId(), record);
}

void OwnTile::handleCommand(const QStringList &command)
{
    if (command.value(0) == QLatin1String("click")) {
        if (command.size() != 3)
            return;
        if (command.at(1) == QLatin1String(WidgetName) && command.at(2) == QLatin1String("start")) {
            QMetaObject::invokeMethod(this, "handleTTButton", Qt::QueuedConnection);
            postReport({QStringLiteral("clicked"), QLatin1String(WidgetName), QStringLiteral("start")});
        }
        return;
    }
    if (command.size() == 4 && command.at(0) == QLatin1String("choose") && command.at(1) == QLatin1String(WidgetName)
        && command.at(2) == QLatin1String("contractlist")) {
        QmlComboBox *combo = contractsList();
        if (!combo) {
            qDebug() << Z_FUNC << ": at [7.1] contractsList is null";
            return;
        }
        const QString name = command.at(3);
        combo->set_contract_by_name(name);
        if (combo->currentContract().name().contains(name))
            postReport({QStringLiteral("choosen"), QLatin1String(WidgetName), name});
    }
}

void OwnTile::customEvent(QEvent *event)
{
    // Nothing reaches the tile before the first sign-in starts; from then
    // on it works with its scene.
    ensureScene();
    switch (int(event->type())) {
    case ZirkoEvent::Memo: {
        auto *memo = static_cast<MemoEvent *>(event);
        const CTask task = memo->task();
        emit memoChanged(QVariant(memoWithTaskText(memo->memo(), task.code(), task.description())));
        break;
    }
    case ZirkoEvent::TimeTracking:
        notifyAboutTTState(static_cast<TimeTrackingEvent *>(event)->state() == 1 ? Zirko::Normal : Zirko::Private);
        break;
    case ZirkoEvent::Snapshot: {
        // Only the copy the snapshot pop-up sends once the user let the
        // snapshot go carries the accepted flag.
        if (!event->isAccepted())
            break;
        auto *snapshot = static_cast<SnapshotEvent *>(event);
        mpImageProvider->setPixmap(QStringLiteral("snapshotImage"), QPixmap::fromImage(snapshot->desktopImage()));
        mpImageProvider->setPixmap(QStringLiteral("cameraImage"), QPixmap::fromImage(snapshot->cameraImage()));
        emit updateSnapshotImagesRequest();
        break;
    }
    case ZirkoEvent::Team:
        // Nothing sends this type and it has no event class: nothing to read.
        qDebug() << Z_FUNC << ": event without a payload ignored";
        break;
    case ZirkoEvent::UserInformation:
        handleUserInformation(event);
        break;
    case ZirkoEvent::UserApiData:
        handleUserApiData(event);
        break;
    case ZirkoEvent::ChatStatus:
        mpImageProvider->setPixmap(QStringLiteral("status"),
                                   statusPixmap(static_cast<ChatStatusEvent *>(event)->status(), Zirko::Private));
        refreshUserInfo();
        break;
    case ZirkoEvent::ServerResponseEvent:
        commitDataToCurrentContract(static_cast<ServerResponseEvent *>(event));
        showCurrentContractData();
        break;
    case ZirkoEvent::ExitRequest:
        if (static_cast<ExitRequestEvent *>(event)->kind() != 1)
            break;
        mpContractsModel->clear();
        mpImageProvider->setPixmap(QStringLiteral("avatar"), resourcePixmap(QStringLiteral("default_avatar.png")));
        mpImageProvider->setPixmap(QStringLiteral("activity"), resourcePixmap(QStringLiteral("default_activity.png")));
        mpImageProvider->setPixmap(QStringLiteral("snapshotImage"), QPixmap());
        mpImageProvider->setPixmap(QStringLiteral("cameraImage"), QPixmap());
        emit memoChanged(QVariant(QString()));
        break;
    case ZirkoEvent::SignIn:
        setDefaultImages();
        mpContractsModel->loadCache();
        break;
    case ZirkoEvent::ContractsListLodaed: {
        const QList<Contract> contracts = static_cast<ContratsListEvent *>(event)->contracts();
        TeamCache::writeContractList(contracts);
        mpContractsModel->setContracts(contracts);
        showCurrentContractData();
        postReport({QStringLiteral("event"), QStringLiteral("contractlist_loaded")});
        break;
    }
    case ZirkoEvent::ContractChanged: {
        QmlComboBox *combo = contractsList();
        if (!combo)
            break;
        // Taken as the tile's own first, so that following it in the chooser
        // does not announce it once more (the tracker would log out twice).
        const Contract current = static_cast<ContractChangedEvent *>(event)->current();
        mCurrentContract = current;
        const QModelIndex index = mpContractsModel->indexOf(current);
        combo->setCurrentIndex(index.isValid() ? index.row() : -1);
        break;
    }
    case ZirkoEvent::ATcommand:
        handleCommand(static_cast<ATcommandEvent *>(event)->command());
        break;
    default:
        QWidget::customEvent(event);
        break;
    }
}
