#include "modelitem.h"

#include <QHash>
#include <QRegularExpression>

#include "core/cbiasedtime.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/imagehelpers.h"
#include "core/trace.h"
#include "core/zirko.h"
#include "shared/czirkoservice.h"
#include "teamroom/crostermodel.h"

namespace {
// The default pictures and status icons, decoded once: every roster row
// starts with the same three and shares them until it gets its own.
// GUI thread only, like the items.
QHash<QString, QImage> &imageCache()
{
    static QHash<QString, QImage> images;
    return images;
}

QImage defaultImage(const QString &name)
{
    QHash<QString, QImage> &cache = imageCache();
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, resourceImage(name));
    return it.value();
}

QImage statusIcon(int status, int workMode)
{
    const QString path = statusIconPath(status, workMode);
    QHash<QString, QImage> &cache = imageCache();
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QImage(path));
    return it.value();
}

const QString Avatar = QStringLiteral("avatar");
const QString Activity = QStringLiteral("activity");
const QString Camera = QStringLiteral("camera");
const QString Screen = QStringLiteral("screen");
} // namespace

ModelItem::ModelItem(QObject *parent)
    : QObject(parent)
    , mMemo(CZirko::memoText(QString()))
    , mAvatar(defaultImage(QStringLiteral("default_avatar.png")))
    , mActivity(defaultImage(QStringLiteral("default_activity.png")))
    , mStatusIcon(defaultImage(QStringLiteral("workStatusPrivateUnavailable.png")))
{
}

ModelItem::~ModelItem() = default;

void ModelItem::setUserId(const QString &userId, bool portraitStored)
{
    mUserId = userId;
    if (!portraitStored)
        return;
    const QImage cached = CZirkoService::loadPortrait(userId);
    if (!cached.isNull())
        mAvatar = cached;
}

void ModelItem::setTimezoneOffset(const QString &offset)
{
    if (!offset.isEmpty())
        mTimezoneOffset = offset;
}

void ModelItem::setMemo(const QString &memo)
{
    mMemo = memo;
    static const QRegularExpression task(QStringLiteral("Bug\\s*[0-9]+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression word(QStringLiteral("Bug\\s*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = task.match(memo);
    if (match.hasMatch())
        mTaskNumber = match.captured(0).remove(word);
}

void ModelItem::setWorkMode(const QString &status)
{
    mWorkMode = status.toLower() == QLatin1String("normal") ? Zirko::Normal : Zirko::Private;
    updateStatusIcon();
}

int ModelItem::chatStatusFromPresence(const CXmppPresence &presence)
{
    switch (presence.type()) {
    case CXmppPresence::Online:
        return Zirko::Online;
    case CXmppPresence::Away:
        return Zirko::Away;
    case CXmppPresence::Available:
        return Zirko::Available;
    case CXmppPresence::Bussy:
        return Zirko::Busy;
    case CXmppPresence::NotAvailable:
        return Zirko::NotAvailable;
    default:
        return Zirko::Offline;
    }
}

void ModelItem::setPresence(const CXmppPresence &presence)
{
    const QString key = presence.from().resource();
    const int status = chatStatusFromPresence(presence);
    if (presence.isOnline()) {
        mResourceStatuses.insert(key, status);
        mResourcePriorities.insert(key, presence.priority());
    } else {
        mResourceStatuses.remove(key);
        mResourcePriorities.remove(key);
    }
    mStatus = combinedStatus(status);
    updateStatusIcon();
}

int ModelItem::combinedStatus(int fallback) const
{
    if (mResourceStatuses.isEmpty())
        return fallback;
    int top = std::numeric_limits<int>::min();
    for (int priority : mResourcePriorities)
        top = qMax(top, priority);
    int result = Zirko::Offline;
    for (auto it = mResourceStatuses.constBegin(); it != mResourceStatuses.constEnd(); ++it) {
        if (mResourcePriorities.value(it.key()) != top)
            continue;
        switch (it.value()) {
        case Zirko::Online:
        case Zirko::Available:
            return Zirko::Available;
        case Zirko::Away:
            if (result == Zirko::Busy || result == Zirko::NotAvailable || result == Zirko::Offline)
                result = Zirko::Away;
            break;
        case Zirko::Busy:
            if (result == Zirko::NotAvailable || result == Zirko::Offline)
                result = Zirko::Busy;
            break;
        case Zirko::NotAvailable:
            if (result == Zirko::Offline)
                result = Zirko::NotAvailable;
            break;
        default:
            break;
        }
    }
    return result;
}

void ModelItem::updateStatusIcon()
{
    mStatusIcon = statusIcon(mStatus, mWorkMode);
}

QString ModelItem::imageId(const QString &kind) const
{
    return mUserId + QLatin1Char('_') + mTeamId + QLatin1Char('_') + kind;
}

QSize ModelItem::shownSize(const QString &imageId)
{
    // The roster's delegate draws the portrait 43 x 43, the snapshot 96 x
    // 74 and the camera picture 48 x 37; the activity picture has the
    // 96 pixels the row's width keeps for it and the own tile's 17 rows.
    const QList<QPair<QString, QSize>> sizes{{Avatar, CZirkoService::portraitSize()},
                                             {Screen, QSize(96, 74)},
                                             {Camera, QSize(48, 37)},
                                             {Activity, QSize(96, 17)}};
    for (const auto &kind : sizes) {
        if (imageId.endsWith(QLatin1Char('_') + kind.first))
            return kind.second;
    }
    return QSize();
}

QUrlMap ModelItem::imageUrls() const
{
    QUrlMap urls;
    const QList<QPair<QString, QUrl>> pictures{
        {Screen, mScreenUrl}, {Avatar, mAvatarUrl}, {Activity, mActivityUrl}, {Camera, mCameraUrl}};
    for (const auto &picture : pictures) {
        if (!picture.second.isEmpty())
            urls.insert(imageId(picture.first), picture.second);
    }
    return urls;
}

QDateTime ModelItem::localTime() const
{
    if (mTimezoneOffset.isEmpty())
        return QDateTime();
    return CBiasedTime::currentDateTimeUtc().addSecs(mTimezoneOffset.toInt());
}

QVariant ModelItem::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return mName;
    case CRosterModel::TypeRole:
        return mType;
    case CRosterModel::LocalTimeRole:
        return localTime();
    case CRosterModel::ActivityImageRole:
        return mActivity;
    case CRosterModel::WorkModeRole:
        return mWorkMode;
    case CRosterModel::ScreenImageRole:
        return mScreen;
    case CRosterModel::CameraImageRole:
        return mCamera;
    case CRosterModel::TimezoneRole:
        return mTimezone;
    case CRosterModel::UserIdRole:
        return mUserId;
    case CRosterModel::SnapshotTimeRole:
        return mSnapshotTime;
    case CRosterModel::AvatarRole:
        return mAvatar;
    case CRosterModel::LastWorkedRole:
        return mLastWorked;
    case CRosterModel::GroupNameRole:
        return mGroupName;
    case CRosterModel::CollapsedRole:
        return mCollapsed;
    case CRosterModel::MemoRole:
        return CZirko::memoText(mMemo);
    case CRosterModel::StatusIconRole:
        return mStatusIcon;
    case CRosterModel::StatusRole:
        return mStatus;
    case CRosterModel::StatusTextRole:
        return CUserData::chatStatusName(mStatus, mWorkMode);
    case CRosterModel::WebcamUrlRole:
        return mWebcamUrl;
    case CRosterModel::ScreenshotUrlRole:
        return mScreenshotUrl;
    case CRosterModel::TaskNumberRole:
        return mTaskNumber;
    case CRosterModel::TeamIdRole:
        return mTeamId;
    case CRosterModel::ResourcesRole:
        return QStringList(mResourceStatuses.keys());
    case CRosterModel::JidRole:
        return mJid;
    case CRosterModel::NotificationRole:
        return mNotification;
    default:
        return QVariant();
    }
}

void ModelItem::setImage(const QImage &image, const QString &id)
{
    if (image.isNull()) {
        qDebug() << Z_FUNC << ": image is null";
        return;
    }
    if (id == imageId(Avatar)) {
        // A user id that could not be a file name of the cache keeps the
        // default portrait.
        if (!CZirkoService::isSafeFileId(mUserId)) {
            qWarning() << Z_FUNC << ": at [1] portrait refused for user id" << mUserId;
            return;
        }
        mAvatar = image;
        CZirkoService::savePortrait(image, mUserId);
    } else if (id == imageId(Screen)) {
        mScreen = image;
    } else if (id == imageId(Activity)) {
        mActivity = image;
    } else if (id == imageId(Camera)) {
        mCamera = image;
    } else {
        return;
    }
    emit imageChanged(this);
}
