#ifndef CSCREENSNAP_H
#define CSCREENSNAP_H

#include <QImage>
#include <QModelIndexList>
#include <QPixmap>
#include <QScopedPointer>
#include <QStringList>

#include "account/cabstractcoreobject.h"
#include "screensnap/cpermissions.h"

class QMenu;
class CRecentScreensnapsModel;
class CScreensnapPrivate;

// The screensnap controller, one per process, made by the main window with
// itself as parent. Its "Screensnap" menu (shown in the tray menu and in
// Tools, enabled while a user is signed in) captures the whole desktop, the
// display under the mouse pointer or the active window, at once (300 ms
// after the click, once the menu has gone) or after the stored delay, which
// the pop-up manager counts down in a balloon (event 1024 there and back).
// Every capture opens in a new drawing window with the user's presets of
// group "Screensnap"; pictures saved from there become recent screensnaps.
//
// A drawing window's upload request (and the recent screensnaps list's)
// is queued and sent to the screensnap receiver one at a time, oldest first,
// each with its own upload dialog. An upload succeeds on "S_OK" with a short
// link: the link goes to the clipboard, a balloon and the upload's recent
// screensnaps entry, the drawing window closes for good, and a saved copy
// the user asked to remove goes. Any other outcome shows the error in the
// upload's dialog and brings its drawing window back, as giving the upload
// up does; either way the uploads behind it go on, and the user's files
// stay. A recent screensnap whose picture can't be read is not sent.
//
// A capture taken while no contract is chosen waits (the last three, the
// user told in a balloon) and opens once one is chosen (event 1032).
//
// Events: 1007 brings the teams the drawing windows offer; 1017 with kind
// 1 (sign-out) closes the drawing windows once their dialogs have ended,
// forgets the teams and drops the captures still waiting.
class CScreensnap : public CAbstractCoreObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CScreensnap)

public:
    explicit CScreensnap(QObject *parent = nullptr);
    ~CScreensnap() override;

    QMenu *menu() const;
    CRecentScreensnapsModel *recentScreensnaps() const;

    // The preferences page's lists: "Public", "Team", "Password" (the order
    // of the permission kinds), and the drawing window's tool and line-mode
    // names.
    static QStringList permissionsNames();
    static QStringList toolNames();
    static QStringList lineModeNames();

    // The value types of the screensnap signals, by name.
    static void registerMetaTypes();

signals:
    void settingsShowRequested();
    void showPreferencesrequest(const QString &page);

public slots:
    void reset() override;
    void readSettings() override;

protected:
    void customEvent(QEvent *event) override;

private:
    Q_PRIVATE_SLOT(d_func(), void _q_snapOfTopLevelWindowSlot())
    Q_PRIVATE_SLOT(d_func(), void _q_snapOfTopLevelWindow())
    Q_PRIVATE_SLOT(d_func(), void _q_browse())
    Q_PRIVATE_SLOT(d_func(), void _q_showRecentScreensnaps())
    Q_PRIVATE_SLOT(d_func(), void _q_handleDelayAction())
    Q_PRIVATE_SLOT(d_func(), void _q_handleDelayAccepted())
    Q_PRIVATE_SLOT(d_func(), void _q_snapWholeScreenSlot())
    Q_PRIVATE_SLOT(d_func(), void _q_snapWholeScreen())
    Q_PRIVATE_SLOT(d_func(), void _q_snapScreenUnderMouseSlot())
    Q_PRIVATE_SLOT(d_func(), void _q_snapScreenUnderMouse())
    Q_PRIVATE_SLOT(d_func(), void _q_handleImage(QImage, QString))
    Q_PRIVATE_SLOT(d_func(), void _q_handleUploadRequest(QPixmap, QString, QString, CPermissions, QString))
    Q_PRIVATE_SLOT(d_func(), void _q_handleUploadRequest(QPixmap, QString, QString, CPermissions, QString, bool))
    Q_PRIVATE_SLOT(d_func(), void _q_handleUploadRequest(QModelIndexList, CPermissions, bool))
    Q_PRIVATE_SLOT(d_func(), void _q_handleSessionFinished())
    Q_PRIVATE_SLOT(d_func(), void _q_handleUploadCanceled())
    Q_PRIVATE_SLOT(d_func(), void _q_sendNext())

    QScopedPointer<CScreensnapPrivate> d_ptr;
};

#endif // CSCREENSNAP_H
