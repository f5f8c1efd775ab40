#ifndef CTIMETRACKINGSETTINGSPAGE_H
#define CTIMETRACKINGSETTINGSPAGE_H

#include <QScopedPointer>

#include "settings/csettingspage.h"

class CSettingsV2;
class CTimeModel;
class QComboBox;

namespace Ui {
class CTimeTrackingSettingsPage;
}

// The "Time Tracking" page (group "TimeTracking"): the tracking-is-off
// reminder, stopping while the computer is locked, and the memo: its change
// reminder, clearing or asking for one after idle time, suspending it when
// idle, asking at every start, keeping and expiring previous memos, and what
// Enter does in the memo dialog. The two reminder kinds are stored as
// CAbstractReminder::ReminderType values.
class CTimeTrackingSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CTimeTrackingSettingsPage(QWidget *parent = nullptr);
    ~CTimeTrackingSettingsPage() override;

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

private:
    // Makes the row of the stored milliseconds current; a value that is no
    // row leaves the combo box as it is and says so in two debug lines.
    static void readInterval(const CSettingsV2 &settings, const QString &key, QComboBox *combo, CTimeModel *model,
                             const char *current, const char *failure);
    static int interval(const QComboBox *combo, const CTimeModel *model);

    QScopedPointer<Ui::CTimeTrackingSettingsPage> ui;
    CTimeModel *mpStopModel;
    CTimeModel *mpMemoModel;
    CTimeModel *mpIdleModel;
    CTimeModel *mpAskModel;
};

#endif // CTIMETRACKINGSETTINGSPAGE_H
