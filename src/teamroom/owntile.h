#ifndef OWNTILE_H
#define OWNTILE_H

#include "network/contract.h"
#include "core/zirko.h"

#include <QDateTime>
#include <QMap>
#include <QPixmap>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>

class ContractsModel;
class OwnTileImageProvider;
class QmlComboBox;
class QQuickItem;
class QQuickWidget;
class ServerResponseEvent;

// The user's own tile in the team room: portrait, name, chat status and
// time; the contract chooser; the last snapshot, memo and start/stop button
// of the chosen contract (or the paused notice); the hours of today and this
// week. The look lives in qrc:/qml/owntile.qml; this widget hosts it, feeds
// its pictures through the "owntile" image provider and turns application
// events into calls of its functions. The other way, the start/stop button
// becomes a tracking-switch request (1003) and a new choice in the chooser a
// contract-change announcement (1032). It also keeps each contract list that
// arrives in the teams-and-tasks cache file. The scene is built when the
// tile is first shown, used or told of an event (after the start-up, at the
// first sign-in): until then the tile keeps what it was told for it.
class OwnTile : public QWidget
{
    Q_OBJECT
public:
    explicit OwnTile(QWidget *parent = nullptr);
    ~OwnTile() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // "This week, Dec 28-Jan 3" for the Monday-to-Sunday week of day, the
    // months named by locale.
    static QString weekText(const QDate &day, const QLocale &locale);

    // The scene's widget (the scene is built first when it is not yet).
    QQuickWidget *view();
    OwnTileImageProvider *imageProvider() const { return mpImageProvider; }
    ContractsModel *contractsModel() const { return mpContractsModel; }
    // The contract the tile last announced.
    Contract announcedContract() const { return mCurrentContract; }

Q_SIGNALS:
    void userInfoAvailable(const QVariant &userName);
    void timeChanged(const QVariant &time);
    void memoChanged(const QVariant &memo);
    void lastWorkedInfo(const QVariant &text);
    void updateSnapshotImagesRequest();
    void timeTrackingStateChanged(const QVariant &on);
    void timeWorkedToday(const QVariant &hours, const QVariant &minutes);
    void timeWorkedThisWeek(const QVariant &hours, const QVariant &minutes);
    void currentWeekStr(const QVariant &text);
    // The weekly limit in whole hours; a null variant hides the limit line.
    void hoursLimit(const QVariant &hours);

public Q_SLOTS:
    void notifyAboutTimeChange();
    void notifyAboutMemoChange(const QString &memo);
    void notifyAboutTTState(Zirko::WorkingStatus status);
    void notifyAboutLastWorked(const QString &text);
    void handleTTButton();
    void handleNewContract(int index);
    void setContractsModel();
    QString currentWeek();
    QmlComboBox *contractsList();
    Contract currentContract();
    void showCurrentContractData();
    void setDefaultImages();
    void commitDataToCurrentContract(ServerResponseEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void customEvent(QEvent *event) override;

private Q_SLOTS:
    void openWebSite();

private:
    // What the tile keeps of a company other than the current contract's.
    struct CompanyRecord
    {
        QPixmap activity;
        QDateTime lastWorked;
        bool isNull() const { return activity.isNull() && lastWorked.isNull(); }
    };

    void ensureScene();
    QQuickItem *root();
    void refreshUserInfo();
    void handleUserInformation(QEvent *event);
    void handleUserApiData(QEvent *event);
    void handleCommand(const QStringList &command);

    QQuickWidget *mpView = nullptr;
    OwnTileImageProvider *mpImageProvider = nullptr;
    int mTimerId = -1;
    ContractsModel *mpContractsModel = nullptr;
    Contract mCurrentContract;
    QMap<QString, CompanyRecord> mCompanyRecords;
    // What the scene was told before it existed: the latest of each kind of
    // signal, in the order they came, given again once it is built.
    struct Held
    {
        int kind;
        std::function<void()> again;
    };
    template<typename... Args>
    void holdForScene(void (OwnTile::*signal)(Args...));
    QVector<Held> mHeld;
    int mHeldKinds = 0;
};

#endif // OWNTILE_H
