#ifndef CCONNECTIONSETTINGSPAGE_H
#define CCONNECTIONSETTINGSPAGE_H

#include <QPointer>
#include <QScopedPointer>

#include "settings/csettingspage.h"

class CTestConnectionResultsDialog;
class CTestConnectionThread;

namespace Ui {
class CConnectionSettingsPage;
}

// The "Connection" page under "Advanced" (group Advanced/Connection): the
// computer name sent with requests, the HTTPS proxy and the persistent
// connection proxy (HTTP or SOCKS 5), the upload speed limits, and the
// connection test with its results window. Proxy passwords are stored
// scrambled; the settings store keeps them in the password file.
class CConnectionSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CConnectionSettingsPage(QWidget *parent = nullptr);
    ~CConnectionSettingsPage() override;

    // How long starting a test waits for the previous test's thread.
    static int previousTestWait();

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void slot_testConnection();
    void slot_testFinished();
    void slot_dialog_closed();

private:
    // Stops the last test and deletes its thread once it has ended.
    void endLastTest();

    QScopedPointer<Ui::CConnectionSettingsPage> ui;
    QPointer<CTestConnectionThread> mpTestThread;
    QPointer<CTestConnectionResultsDialog> mpResultsDialog;
};

#endif // CCONNECTIONSETTINGSPAGE_H
