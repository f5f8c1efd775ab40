#ifndef CSCREENSNAP_P_H
#define CSCREENSNAP_P_H

#include <QImage>
#include <QModelIndexList>
#include <QPixmap>
#include <QList>
#include <QPointer>
#include <QString>

#include "network/cteam.h"
#include "screensnap/cpermissions.h"
#include "screensnap/cscreensnap.h"

class QAction;
class QMenu;
class QMessageBox;
class CAction;
class CDrawingWindow;
class CRecentScreensnapsDialog;
class CRecentScreensnapsModel;
class CScreensnapDelayDialog;
class CScreensnapUploadDialog;
class CNetworkSession;

// A capture's countdown that the pop-up manager runs; one that began
// before a sign-out takes nothing when it ends.
struct Countdown
{
    int kind;
    int delay;
    bool dropped;
};

// A capture kept until the user chooses a contract.
struct SetAsideCapture
{
    QImage image;
    QString title;
};

// One queued upload. Equal when their drawing windows are (uploads from the
// recent screensnaps list have none). Each keeps the store entry its link
// goes to, the session that carries it and the progress dialog that shows
// it, so every answer and every abort settles its own record.
struct UploadInfo
{
    QPixmap picture;
    QString title;
    QString description;
    QString team;
    CPermissions permissions = CPermissions(CPermissions::Public);
    QPointer<CDrawingWindow> window;
    quint64 storeId = 0;
    QPointer<CNetworkSession> session;
    QPointer<CScreensnapUploadDialog> dialog;
    // The user's own saved copy, removed once the upload has its link.
    QString removeAfterUpload;

    bool operator==(const UploadInfo &other) const { return window == other.window; }
};

class CScreensnapPrivate
{
    Q_DECLARE_PUBLIC(CScreensnap)

public:
    // Captures kept while the user has no valid company, newest last.
    static constexpr int MaxSetAside = 3;
    // Lets the menu close before the screen is grabbed.
    static constexpr int GrabDelayMs = 300;

    explicit CScreensnapPrivate(CScreensnap *owner);
    ~CScreensnapPrivate();
    void init();

    void buildMenu();
    CAction *addSnapAction(const QString &text, const QString &shortcut, const char *slot);
    void startCapture(int kind);
    void grab(int kind);
    // Whether the countdown of that kind and delay that ended takes its
    // picture: not when it began before a sign-out.
    bool countdownEnded(int kind, int delay);
    void setAside(const QImage &image, const QString &title);
    void openSetAside();
    void updateDelayText();
    void applyPresets(CDrawingWindow *window) const;
    QWidget *parentWidget() const;

    void _q_snapWholeScreenSlot();
    void _q_snapScreenUnderMouseSlot();
    void _q_snapOfTopLevelWindowSlot();
    void _q_snapWholeScreen();
    void _q_snapScreenUnderMouse();
    void _q_snapOfTopLevelWindow();
    void _q_handleImage(const QImage &image, const QString &title);
    void _q_browse();
    void _q_showRecentScreensnaps();
    void _q_handleDelayAction();
    void _q_handleDelayAccepted();

    // The upload road: one upload at a time, oldest first.
    void _q_handleUploadRequest(const QPixmap &picture, const QString &title, const QString &description,
                                const CPermissions &permissions, const QString &team);
    void _q_handleUploadRequest(const QPixmap &picture, const QString &title, const QString &description,
                                const CPermissions &permissions, const QString &team, bool addInModel);
    void _q_handleUploadRequest(const QModelIndexList &indexes, const CPermissions &permissions,
                                bool removeLocalCopy);
    void _q_handleSessionFinished();
    void _q_handleUploadCanceled();
    void _q_sendNext();
    void queueUpload(const UploadInfo &info, bool addInModel);
    void uploadScreensnap(UploadInfo &info);
    // A new upload dialog over the widget, shown.
    CScreensnapUploadDialog *initUploadProgressDialog(QWidget *over);
    void handleUploaded(int row, const QString &shortUrl);
    void handleFailed(int row, const QString &error);
    // Shows that recent screensnaps could not be sent, over the recent
    // dialog when it is open.
    void showUploadRefused(const QStringList &titles);
    void dropUploads();
    int uploadRow(const QObject *sessionOrDialog) const;

    CScreensnap *q_ptr;
    QMenu *menu = nullptr;
    QString title;
    QList<CTeam> teams;
    QList<QPointer<CDrawingWindow>> editorWindows;
    CRecentScreensnapsModel *store = nullptr;
    QPointer<QMessageBox> noScreensnapsBox;
    QPointer<CRecentScreensnapsDialog> recentDialog;
    int mDelay = 0;
    QAction *delayAction = nullptr;
    QPointer<CScreensnapDelayDialog> delayDialog;
    QList<SetAsideCapture> setAsideCaptures;
    QList<Countdown> countdowns;
    // Sign-outs so far: a capture waiting for its moment that sees this
    // change takes nothing.
    int signOuts = 0;
    QList<UploadInfo> mUploadInfo;
};

#endif // CSCREENSNAP_P_H
