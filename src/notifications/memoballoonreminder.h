#ifndef MEMOBALLOONREMINDER_H
#define MEMOBALLOONREMINDER_H

#include "notifications/abstractmemoreminder.h"

// The memo reminder as a balloon: asks the pop-up manager to show the
// memo-change balloon. Never shown itself, never deletes itself.
class MemoBalloonReminder : public AbstractMemoReminder
{
    Q_OBJECT
public:
    explicit MemoBalloonReminder(QWidget *parent = nullptr);
    using AbstractMemoReminder::setMemo;

public slots:
    void remind() override;
    void setMemo(const QString &memo, bool restart) override;
    // Arms the timer with the configured interval, whatever the stored type.
    void readSettings() override;

private:
    QString mBalloonMemo;
};

#endif // MEMOBALLOONREMINDER_H
