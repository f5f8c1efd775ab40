#ifndef CTIMETRACKER_H
#define CTIMETRACKER_H

#include <QImage>
#include <QScopedPointer>
#include <QString>

#include "account/cabstractcoreobject.h"

class QAction;
class CTimeTrackerPrivate;

// Meters work time. The main window makes exactly one, with itself as parent,
// and puts timeTrackingAction() and memoAction() into its menus. Everything
// else reaches the tracker through application events (memo, change of
// state, snapshot kept or discarded, sign-in, sign-out, memo dialog request,
// contract change, wrong activity), its slots and its hotkey actions.
//
// While tracking is on the tracker logs in, takes a start-up snapshot 1 to 5
// seconds later and one snapshot at a random moment of every ten-minute
// block of the corrected clock (CScheduler), each sent through its one
// network session; every change of state is posted as one TimeTrackingEvent.
// Lives and works in the GUI thread.
class CTimeTracker : public CAbstractCoreObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CTimeTracker)

public:
    explicit CTimeTracker(QObject *parent = nullptr);
    ~CTimeTracker() override;

    QAction *timeTrackingAction() const;
    QAction *memoAction() const;
    bool isActive() const;
    QString memo() const;

signals:
    // The tracking action the menus offer changed from previous to current.
    void timeTrackingActionChanged(QAction *previous, QAction *current);

public slots:
    void start();
    void stop();
    void switchTimeTrackerState();
    void readSettings() override;
    void showMemoDialog();
    void reset() override;

protected:
    void customEvent(QEvent *event) override;

private:
    Q_PRIVATE_SLOT(d_func(), void _q_createFirstSnapshot())
    Q_PRIVATE_SLOT(d_func(), void _q_createSamplingSnapshot())
    Q_PRIVATE_SLOT(d_func(), void _q_switchTimeTrackerState())
    Q_PRIVATE_SLOT(d_func(), void _q_handleSessionFinished())
    Q_PRIVATE_SLOT(d_func(), void _q_showMemoDialog())
    Q_PRIVATE_SLOT(d_func(), void _q_handleContractChecked())
    Q_PRIVATE_SLOT(d_func(), void _q_handleCameraImage(QImage))
    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeOut())
    Q_PRIVATE_SLOT(d_func(), void _q_handleCameraError(QString))
    Q_PRIVATE_SLOT(d_func(), void _q_stopTrackingTime())
    Q_PRIVATE_SLOT(d_func(), void _q_sendCacheFullEvent())
    Q_PRIVATE_SLOT(d_func(), void _q_sendCachedEvent(int))
    Q_PRIVATE_SLOT(d_func(), void _q_sendLastSnapshotEvent(QString))
    Q_PRIVATE_SLOT(d_func(), void _q_sendMaintenanceEvent(bool))
    Q_PRIVATE_SLOT(d_func(), void _q_sendExitRequest(bool))
    Q_PRIVATE_SLOT(d_func(), void _q_sendExitRequest())

    QScopedPointer<CTimeTrackerPrivate> d_ptr;
};

#endif // CTIMETRACKER_H
