#ifndef CSNAPSHOTSSETTINGSPAGE_H
#define CSNAPSHOTSSETTINGSPAGE_H

#include <QPointer>
#include <QSize>

#include "camera/cdevicedescription.h"
#include "settings/csettingspage.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
namespace ZirkoMultimedia {
class AudioPlayer;
}

// The "Snapshots" page: how a snapshot is announced, whether a camera
// picture goes with it (which camera, which resolution, mirrored), what the
// screen capture covers. Every show lists the cameras again and reads the
// stored values again.
class CSnapshotsSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CSnapshotsSettingsPage(QWidget *parent = nullptr);
    ~CSnapshotsSettingsPage() override;

    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void browse();
    void playCurrentSoundFile();
    void handleCurrentFileLocationChanged(const QString &text);
    void handleFileDialogAccepted();
    void handleUserSoundToggled(bool on);
    void handleCameraSettingsButton();
    void handleCmaeraChanged(int index);
    CDeviceDescription selectedDevice();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void prepareCameras();
    void makeCameraSourcesList();
    void makeResolutionsList(const CDeviceDescription &device);
    void restoreSelectedDevice();
    void restoreSelectedResolution(const QSize &size);

    QGroupBox *mpNotifyEnable;
    QSpinBox *mpTimeSpinBox;
    QGroupBox *mpSoundEnable;
    QRadioButton *mpDefaultSound;
    QRadioButton *mpUserSound;
    QLineEdit *mpFileName;
    QPushButton *mpBrowseButton;
    QPushButton *mpPlayButton;
    QGroupBox *mpEnableCamera;
    QComboBox *mpCameraSrc;
    QComboBox *mpResolutionList;
    QCheckBox *mpMirrorCheck;
    QRadioButton *mpWholeDesktop;
    QRadioButton *mpActiveDisplay;
    QCheckBox *mpConfirmRemoval;
    QPointer<QFileDialog> mpFileDialog;
    QPointer<ZirkoMultimedia::AudioPlayer> mpPlayer;
};

#endif // CSNAPSHOTSSETTINGSPAGE_H
