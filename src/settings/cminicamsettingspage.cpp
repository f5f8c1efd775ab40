#include "cminicamsettingspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "camera/cdevicemanager.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"

namespace {
const QString Group = QStringLiteral("Minicam");
} // namespace

CMinicamSettingsPage::CMinicamSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
{
    setObjectName(QStringLiteral("CMinicamSettingsPage"));
    setWindowTitle(tr("Form"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    mpGroupBox = new QGroupBox(tr("Camera"), this);
    mpGroupBox->setObjectName(QStringLiteral("groupBox"));
    auto *group = new QVBoxLayout(mpGroupBox);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Camera source:"), mpGroupBox));
    mpCameraComboBox = new QComboBox(mpGroupBox);
    mpCameraComboBox->setObjectName(QStringLiteral("cameraComboBox"));
    mpCameraComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(mpCameraComboBox);
    mpSettingsButton = new QPushButton(tr("Camera settings"), mpGroupBox);
    mpSettingsButton->setObjectName(QStringLiteral("settingsButton"));
    row->addWidget(mpSettingsButton);
    row->addStretch();
    group->addLayout(row);
    mpAlwaysOnTopCheck = new QCheckBox(tr("Always on top"), mpGroupBox);
    mpAlwaysOnTopCheck->setObjectName(QStringLiteral("alswaysOnTopCheck"));
    group->addWidget(mpAlwaysOnTopCheck);
    mpMirrorModeCheck = new QCheckBox(tr("Mirror mode"), mpGroupBox);
    mpMirrorModeCheck->setObjectName(QStringLiteral("mirrorModeCheck"));
    group->addWidget(mpMirrorModeCheck);
    page->addWidget(mpGroupBox);
    page->addStretch();

    connect(mpSettingsButton, &QPushButton::clicked, this, &CMinicamSettingsPage::handleCameraSettingButton);
    mpSettingsButton->hide();
    // Loaded now, so that Ok without a look at the page stores what is stored.
    fillCameraList();
    readSettings(false);
}

CMinicamSettingsPage::~CMinicamSettingsPage() = default;

void CMinicamSettingsPage::showEvent(QShowEvent *event)
{
    fillCameraList();
    readSettings(false);
    CSettingsPage::showEvent(event);
}

void CMinicamSettingsPage::fillCameraList()
{
    mpCameraComboBox->clear();
    const QList<CDeviceDescription> devices = CDeviceManager::devices();
    for (const CDeviceDescription &device : devices)
        mpCameraComboBox->addItem(device.description(), device.path());
    mpGroupBox->setEnabled(!devices.isEmpty());
}

void CMinicamSettingsPage::readSettings(bool defaults)
{
    {
        CSettingsV2RO settings(defaults);
        settings.beginGroup(Group);
        mpAlwaysOnTopCheck->setChecked(storedBool(settings, QStringLiteral("alwaysOnTop")));
        mpMirrorModeCheck->setChecked(storedBool(settings, QStringLiteral("mirrorMode")));
    }
    const CDeviceDescription camera = CDeviceManager::minicamCamera();
    int index = mpCameraComboBox->findData(camera.path());
    // A stored card name without its node (older settings) finds its camera
    // by the name.
    if (index < 0 && camera.path().isEmpty())
        index = mpCameraComboBox->findData(CDeviceManager::present(camera).path());
    if (index >= 0)
        mpCameraComboBox->setCurrentIndex(index);
}

void CMinicamSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("alwaysOnTop"), mpAlwaysOnTopCheck->isChecked());
    settings.setValue(QStringLiteral("mirrorMode"), mpMirrorModeCheck->isChecked());
    if (mpCameraComboBox->count() == 0) {
        // An unplugged camera keeps its place: the next plug-in finds it chosen.
        qDebug() << Z_FUNC << ": no camera present, the stored camera is kept";
        return;
    }
    const CDeviceDescription chosen =
        CDeviceManager::present(CDeviceDescription(QString(), mpCameraComboBox->currentData().toString(), QString()));
    settings.setValue(QStringLiteral("currentCamera"), QVariant::fromValue(chosen));
}

void CMinicamSettingsPage::handleCameraSettingButton()
{
}

void CMinicamSettingsPage::handleCameraSettingsDialogClose()
{
}
