#ifndef CSCREENSNAP_P_H
#define CSCREENSNAP_P_H

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include "network/cteam.h"
#include "screensnap/cscreensnap.h"

class QAction;
class QMenu;
class QMessageBox;
class CAction;
class CDrawingWindow;
class CRecentScreensnapsModel;
class CScreensnapDelayDialog;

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
    void startCapture(int kind, const char *grabSlot);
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

    CScreensnap *q_ptr;
    QMenu *menu = nullptr;
    QString title;
    QList<CTeam> teams;
    QList<QPointer<CDrawingWindow>> editorWindows;
    CRecentScreensnapsModel *store = nullptr;
    QPointer<QMessageBox> noScreensnapsBox;
    int mDelay = 0;
    QAction *delayAction = nullptr;
    QPointer<CScreensnapDelayDialog> delayDialog;
    QList<QImage> setAside;
};

#endif // CSCREENSNAP_P_H
