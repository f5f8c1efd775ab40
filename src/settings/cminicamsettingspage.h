#ifndef CMINICAMSETTINGSPAGE_H
#define CMINICAMSETTINGSPAGE_H

#include "settings/csettingspage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

// The "Minicam" page: the camera the Minicam window shows, and two window
// options that are only stored. Every show lists the cameras again and
// reads the stored values again.
class CMinicamSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CMinicamSettingsPage(QWidget *parent = nullptr);
    ~CMinicamSettingsPage() override;

    using CSettingsPage::readSettings;

signals:
    void contrastChanged(double value);
    void brightessChanged(double value);
    void hueChanged(double value);
    void saturationChanged(double value);

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void handleCameraSettingButton();
    void handleCameraSettingsDialogClose();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCameraList();

    QGroupBox *mpGroupBox;
    QComboBox *mpCameraComboBox;
    QPushButton *mpSettingsButton;
    QCheckBox *mpAlwaysOnTopCheck;
    QCheckBox *mpMirrorModeCheck;
};

#endif // CMINICAMSETTINGSPAGE_H
