#ifndef CACTION_P_H
#define CACTION_P_H

#include <QMetaObject>
#include <QPointer>

#include "hotkeys/caction.h"

class CGlobalShortcut;

class CActionPrivate
{
    Q_DECLARE_PUBLIC(CAction)
public:
    explicit CActionPrivate(CAction *q);

    // Data and text of the QAction after any change.
    void refresh();
    // The hotkey and the QAction reach triggered(), each connection once.
    void connectSignals();
    void disconnectSignals();

    void _q_handleActivate();
    void _q_grabRefused();

    CAction *q_ptr;
    QString mText;
    CKeyComb mDefault;
    CKeyComb mCurrent;
    CGlobalShortcut *mpShortcut = nullptr;
    QPointer<QAction> mpAction;
    bool mEnabled = true;
    QMetaObject::Connection mActivateConnection;
    QMetaObject::Connection mTriggerConnection;
};

#endif // CACTION_P_H
