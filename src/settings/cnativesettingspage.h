#ifndef CNATIVESETTINGSPAGE_H
#define CNATIVESETTINGSPAGE_H

#include <QPointer>
#include <QScopedPointer>

#include "settings/csettingspage.h"

class CVerifyGrabbers;

namespace Ui {
class CNativeSettingsPage;
}

// The "Linux specific" page: the program and arguments that pack the log
// files ("archiveCommand" and "archiveCommandFlags" of group "Native"), with
// a red warning while the program is missing or not executable, and the
// button that opens the grabber verification window.
class CNativeSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CNativeSettingsPage(QWidget *parent = nullptr);
    ~CNativeSettingsPage() override;

    // The warning for a command path: empty when the file exists and the
    // user may execute it.
    static QString commandProblem(const QString &path);

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void handleCommandTextChanged(const QString &text);
    void handle_verify_grabbers_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QScopedPointer<Ui::CNativeSettingsPage> ui;
    QPointer<CVerifyGrabbers> mpVerifyGrabbers;
};

#endif // CNATIVESETTINGSPAGE_H
