#ifndef SUSPENDBALLOONREMINDER_H
#define SUSPENDBALLOONREMINDER_H

#include "notifications/abstractsuspendreminder.h"

// The tracking-is-off reminder as a balloon: asks the pop-up manager to
// show the tracking-is-off balloon.
class SuspendBalloonReminder : public AbstractSuspendReminder
{
    Q_OBJECT
public:
    explicit SuspendBalloonReminder(QWidget *parent = nullptr);

public slots:
    void remind() override;
    void setMemo(const QString &memo) override;
    // Arms the timer only when the configured interval changed.
    void readSettings() override;
};

#endif // SUSPENDBALLOONREMINDER_H
