#ifndef CMEMOREMINDER_H
#define CMEMOREMINDER_H

#include <QScopedPointer>

#include "notifications/abstractmemoreminder.h"

class CTimeModel;
namespace Ui {
class CMemoReminder;
}

// The memo reminder as a window of its own ("Change memo"): shows the memo
// and offers to change it. Either button re-reads the settings first, which
// re-arms the timer.
class CMemoReminder : public AbstractMemoReminder
{
    Q_OBJECT
public:
    explicit CMemoReminder(QWidget *parent = nullptr);
    ~CMemoReminder() override;

    // 15 minutes, 30 minutes, 1 hour, 2 hours; owned by parent.
    static CTimeModel *createTimeModel(QObject *parent);

signals:
    void rejected();

public:
    using AbstractMemoReminder::setMemo;

public slots:
    void setMemo(const QString &memo, bool restart) override;
    void remind() override;
    void accept();
    void reject();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QScopedPointer<Ui::CMemoReminder> ui;
};

#endif // CMEMOREMINDER_H
