#ifndef CTIMETRACKER_P_H
#define CTIMETRACKER_P_H

#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include "network/contract.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"
#include "network/ctask.h"
#include "tracker/ctimetracker.h"

class CAction;
class CContractVerificator;
class CCacheManager;
class CEventCollector;
class CExitProgressDialog;
class MemoDialog;
class CNetworkSession;
class CScheduler;
class CSSCatcher;
class CTimeManager;

class CTimeTrackerPrivate
{
    Q_DECLARE_PUBLIC(CTimeTracker)

public:
    struct Settings
    {
        bool askForNewMemoEveryStart = true;
        bool stopWhileComputerIsLockedOrScreensaverIsOn = true;
        bool userSound = false;
        QString soundFileName;
    };
    struct CameraSettings
    {
        bool captureImageFromCamera = false;
        bool mirrorMode = false;
        QSize cameraResolution = QSize(640, 480);
    };

    explicit CTimeTrackerPrivate(CTimeTracker *owner);
    ~CTimeTrackerPrivate();
    // The construction steps that need the public object complete.
    void init();

    // States (off, on, asleep), reset, settings and sign-in.
    void setActive(bool on);
    void _q_switchTimeTrackerState();
    void setTimeTrakingAction(QAction *from, QAction *to);
    int delay() const;
    void initialize();
    void readSettings();
    void sendTimeTrackingEvent();
    void sendContractChangedEvent(const Contract &contract);
    void appendCurrentActivity();
    bool isSnapshotNotificationEnabled() const;
    static bool isSnapshotRequest(const CNetworkRequest &request);
    void handleContractChanged(const Contract &current, const Contract &previous);
    void startScreenSaverWatcher();
    void stopScreenSaverWatcher();
    QWidget *parentWidget() const;

    // Start, memo and stopping.
    void createActions();
    void showMemoDialogOrStartTrackingTime();
    void _q_handleContractChecked();
    void makeMemoDialog();
    void _q_showMemoDialog();
    void closeMemoDialog();
    void forgetContractCheck();
    void setMemo(const QString &memo, const CTask &task);
    void createStoppingDialog();
    void _q_stopTrackingTime();

    // Requests.
    void createSnapshot();
    void _q_createFirstSnapshot();
    void _q_createSamplingSnapshot();
    void login(const Contract &contract);
    void logout(const Contract &contract);
    void sendRequest(const CNetworkRequest &request, bool usingCache, bool confirmed);
    void createSession();
    // The exit: requests on their way are kept until answered or cached.
    bool prepareExit();
    void keepForExit(CNetworkSession *session);
    void _q_checkExitRequests();
    void _q_cacheExitRequests();
    void cacheUnfinished();
    // The camera step: a camera picture first when one is wanted, then send.
    void takeSnapshotPicture();
    void createCameraImage();
    void connectCamera();
    void disconnectCamera();
    void _q_handleCameraImage(const QImage &image);
    void _q_handleCameraError(const QString &text);
    void _q_handleTimeOut();

    // Answers.
    void _q_handleSessionFinished();
    void applyAnswerValues(const CNetworkResponse &response);
    void reportCachedRequest();
    void closeStoppingDialog();
    void chooseContractFrom(const QList<Contract> &contracts);
    void showRequiredUpdateBox(const QString &message);

    // Automation commands and reports.
    void handleAutomation(const QStringList &words);
    static void postAutomationEvent(const QStringList &report);

    // Posting slots.
    void _q_sendCacheFullEvent();
    void _q_sendCachedEvent(int percent);
    void _q_sendLastSnapshotEvent(const QString &status);
    void _q_sendMaintenanceEvent(bool on);
    void _q_sendExitRequest(bool signOut);
    void _q_sendExitRequest();

    CTimeTracker *q_ptr;
    bool mActive = false;
    QString mMemo;
    QString mTaskId;
    QString mTaskDescription;
    QPointer<CScheduler> mspScheduler;
    QPointer<CEventCollector> mspEventCollector;
    QPointer<CSSCatcher> mspSSCatcher;
    QPointer<MemoDialog> mspMemoDialog;
    QPointer<CContractVerificator> mspContractVerificator;
    // Who asked for the check under way: its answer starts tracking only for
    // them, and only while they are signed in.
    QString mCheckUserId;
    QString mCheckContractId;
    // Requests still on their way when the program leaves, and the bound
    // of the wait for them.
    QList<QPointer<CNetworkSession>> mExitSessions;
    QTimer mExitTimer;
    bool mExiting = false;
    CAction *mpStopAction = nullptr;
    CAction *mpStartAction = nullptr;
    QAction *mpTimeTrackingAction = nullptr;
    CAction *mpMemoAction = nullptr;
    CTimeManager *mpTimeManager = nullptr;
    CCacheManager *mpCacheManager = nullptr;
    Settings mSettings;
    CNetworkRequest mCurrentRequest;
    CameraSettings mCameraSettings;
    QPointer<QMessageBox> mspStoppingDialog;
    QPointer<CNetworkSession> mspSession;
    QPointer<CExitProgressDialog> mspExitProgressDialog;
    // The Required update box while it is open.
    QPointer<QMessageBox> mspUpdateDialog;
    bool mChoosingContract = false;
    // A Stopping box waits for the upload before the stop sequence runs.
    bool mStopWaitsForUpload = false;
    bool mStoppingDialogAllowed = false;
    bool mSleep = false;
    QTimer mCameraTimer;
};

#endif // CTIMETRACKER_P_H
