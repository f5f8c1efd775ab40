#ifndef CSUSPENDREMINDER_H
#define CSUSPENDREMINDER_H

#include <QScopedPointer>

#include "notifications/abstractsuspendreminder.h"

class CTimeModel;
namespace Ui {
class CSuspendReminder;
}

// The tracking-is-off reminder as a window ("Time tracking is stopped"):
// start tracking, change the memo, snooze, or pick when to be reminded.
// Every way of closing it restarts the timer; "never" stores None and the
// window goes when it is next closed.
class CSuspendReminder : public AbstractSuspendReminder
{
    Q_OBJECT
public:
    explicit CSuspendReminder(QWidget *parent = nullptr);
    ~CSuspendReminder() override;

    // 2, 5, 10, 15 and 30 minutes; owned by parent.
    static CTimeModel *createTimeModel(QObject *parent);

public slots:
    void setMemo(const QString &memo) override;
    void readSettings() override;
    void writeSettings(int row);
    void remind() override;
    void handleSnooze();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void logNextReminder(int ms) const;
    void stopAndDelete();

    QScopedPointer<Ui::CSuspendReminder> ui;
    CTimeModel *mpModel;
};

#endif // CSUSPENDREMINDER_H
