#ifndef CSETREMINDERDIALOG_H
#define CSETREMINDERDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>

class CTimeModel;
namespace Ui {
class CSetReminderDialog;
}

// Offered when tracking stops: when the tracking-is-off reminder should
// come. Accepting stores the interval, and a reminder type that is not None.
class CSetReminderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSetReminderDialog(QWidget *parent = nullptr);
    ~CSetReminderDialog() override;

    QStringList settingsGroups() const { return mGroups; }

public slots:
    void setSettingsGroups(const QStringList &groups);
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::CSetReminderDialog> ui;
    CTimeModel *mpModel;
    QStringList mGroups;
};

#endif // CSETREMINDERDIALOG_H
