#include "csnapshotssettingspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "audio/audioplayer.h"
#include "camera/cdevicemanager.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/formhelpers.h"
#include "core/trace.h"
#include "shared/cfilesystemcompleter.h"

namespace {
const QString Group = QStringLiteral("Snapshots");
const QString MirrorGroup = QStringLiteral("CCameraSettingsDialog");

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}
} // namespace

CSnapshotsSettingsPage::CSnapshotsSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
{
    buildForm();
    connect(mpBrowseButton, &QPushButton::clicked, this, &CSnapshotsSettingsPage::browse);
    connect(mpPlayButton, &QPushButton::clicked, this, &CSnapshotsSettingsPage::playCurrentSoundFile);
    connect(mpFileName, &QLineEdit::textChanged, this, &CSnapshotsSettingsPage::handleCurrentFileLocationChanged);
    connect(mpUserSound, &QRadioButton::toggled, this, &CSnapshotsSettingsPage::handleUserSoundToggled);
    connect(mpCameraSrc, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CSnapshotsSettingsPage::handleCmaeraChanged);
    mpFileName->setCompleter(new CFileSystemCompleter(this));
    // Loaded now, so that Ok without a look at the page stores what is stored.
    prepareCameras();
    readSettings(false);
}

CSnapshotsSettingsPage::~CSnapshotsSettingsPage() = default;

void CSnapshotsSettingsPage::buildForm()
{
    setObjectName(QStringLiteral("CSnapshotsSettingsPage"));
    setWindowTitle(tr("Form"));
    auto *page = new QVBoxLayout(this);
    // The dialog keeps the height its other pages give it.
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    mpNotifyEnable = named(new QGroupBox(tr("Snapshot notification"), this), "notifyEnable");
    mpNotifyEnable->setCheckable(true);
    auto *notify = new QVBoxLayout(mpNotifyEnable);
    notify->setSpacing(2);
    auto *timeRow = new QHBoxLayout;
    timeRow->addWidget(new QLabel(tr("Show notification for"), mpNotifyEnable));
    mpTimeSpinBox = named(new QSpinBox(mpNotifyEnable), "timeSpinBox");
    mpTimeSpinBox->setRange(1, 59);
    timeRow->addWidget(mpTimeSpinBox);
    timeRow->addWidget(new QLabel(tr("seconds"), mpNotifyEnable));
    timeRow->addStretch();
    notify->addLayout(timeRow);
    mpSoundEnable = named(new QGroupBox(tr("Sound"), mpNotifyEnable), "soundEnable");
    mpSoundEnable->setCheckable(true);
    auto *sound = new QVBoxLayout(mpSoundEnable);
    sound->setSpacing(2);
    mpDefaultSound = named(new QRadioButton(tr("Default"), mpSoundEnable), "defaultSound");
    mpDefaultSound->setChecked(true);
    sound->addWidget(mpDefaultSound);
    auto *fileRow = new QHBoxLayout;
    mpUserSound = named(new QRadioButton(mpSoundEnable), "userSound");
    mpFileName = named(new QLineEdit(mpSoundEnable), "fileName");
    mpFileName->setEnabled(false);
    mpBrowseButton = named(new QPushButton(tr("Browse"), mpSoundEnable), "browseButton");
    mpBrowseButton->setEnabled(false);
    fileRow->addWidget(mpUserSound);
    fileRow->addWidget(mpFileName);
    fileRow->addWidget(mpBrowseButton);
    sound->addLayout(fileRow);
    auto *playRow = new QHBoxLayout;
    mpPlayButton = named(new QPushButton(tr("Play"), mpSoundEnable), "playButton");
    playRow->addWidget(mpPlayButton);
    playRow->addStretch();
    sound->addLayout(playRow);
    notify->addWidget(mpSoundEnable);
    page->addWidget(mpNotifyEnable);
    connect(mpUserSound, &QRadioButton::toggled, mpBrowseButton, &QWidget::setEnabled);

    mpEnableCamera = named(new QGroupBox(tr("Camera"), this), "enableCamera");
    mpEnableCamera->setCheckable(true);
    mpEnableCamera->setChecked(false);
    auto *camera = new QGridLayout(mpEnableCamera);
    camera->setSpacing(2);
    camera->addWidget(new QLabel(tr("Camera source:"), mpEnableCamera), 0, 0);
    mpCameraSrc = named(new QComboBox(mpEnableCamera), "cameraSrc");
    camera->addWidget(mpCameraSrc, 0, 1);
    camera->addWidget(new QLabel(tr("Resolution"), mpEnableCamera), 1, 0);
    auto *resolutionRow = new QHBoxLayout;
    mpResolutionList = named(new QComboBox(mpEnableCamera), "resolutionList");
    resolutionRow->addWidget(mpResolutionList);
    resolutionRow->addStretch();
    camera->addLayout(resolutionRow, 1, 1);
    mpMirrorCheck = named(new QCheckBox(tr("Mirror mode"), mpEnableCamera), "mirrorCheck");
    camera->addWidget(mpMirrorCheck, 2, 0, 1, 2);
    page->addWidget(mpEnableCamera);

    auto *capture = named(new QGroupBox(tr("Snapshot capture"), this), "groupBox");
    auto *captureLayout = new QVBoxLayout(capture);
    captureLayout->setSpacing(2);
    mpWholeDesktop = named(new QRadioButton(tr("The whole desktop"), capture), "rb_whole_desktop");
    mpActiveDisplay = named(new QRadioButton(tr("Active display only"), capture), "rb_active_display");
    captureLayout->addWidget(mpWholeDesktop);
    captureLayout->addWidget(mpActiveDisplay);
    page->addWidget(capture);

    mpConfirmRemoval = named(new QCheckBox(tr("Confirm snapshot removal"), this), "confirmSnapshotRemovalCheck");
    mpConfirmRemoval->setChecked(true);
    page->addWidget(mpConfirmRemoval);
    page->addStretch();
}

void CSnapshotsSettingsPage::prepareCameras()
{
    makeCameraSourcesList();
    restoreSelectedDevice();
    makeResolutionsList(selectedDevice());
}

void CSnapshotsSettingsPage::showEvent(QShowEvent *event)
{
    prepareCameras();
    readSettings(false);
    CSettingsPage::showEvent(event);
}

void CSnapshotsSettingsPage::makeCameraSourcesList()
{
    mpCameraSrc->clear();
    const QList<CDeviceDescription> devices = CDeviceManager::devices();
    for (const CDeviceDescription &device : devices) {
        mpCameraSrc->addItem(device.description(), device.path());
        qDebug() << Z_FUNC << ": itemData =" << device.path();
    }
    mpEnableCamera->setEnabled(!devices.isEmpty());
    if (devices.isEmpty())
        mpEnableCamera->setChecked(false);
}

CDeviceDescription CSnapshotsSettingsPage::selectedDevice()
{
    CDeviceDescription found;
    if (mpCameraSrc->currentIndex() >= 0)
        found = CDeviceManager::present(CDeviceDescription(QString(), mpCameraSrc->currentData().toString(), QString()));
    qDebug() << Z_FUNC << ": dev =" << found;
    return found;
}

void CSnapshotsSettingsPage::restoreSelectedDevice()
{
    const CDeviceDescription device = CDeviceManager::snapshotsCamera();
    int index = mpCameraSrc->findData(device.path());
    // A stored card name without its node (older settings) finds its camera
    // by the name.
    if (index < 0 && device.path().isEmpty())
        index = mpCameraSrc->findData(CDeviceManager::present(device).path());
    qDebug() << Z_FUNC << ": device" << device.deviceName() << "index" << index;
    if (index >= 0)
        mpCameraSrc->setCurrentIndex(index);
}

void CSnapshotsSettingsPage::makeResolutionsList(const CDeviceDescription &requested)
{
    mpResolutionList->clear();
    const CDeviceDescription device = requested.isEmpty() ? CDeviceManager::snapshotsCamera() : requested;
    if (device.isEmpty()) {
        qDebug() << Z_FUNC << ": mCurrentCameraSource is empty";
        return;
    }
    const QList<CVideoFormat> formats = CDeviceManager::videoFormats(device);
    if (formats.isEmpty()) {
        qDebug() << Z_FUNC << ": video formats list is empty";
        return;
    }
    const QList<QSize> sizes = CDeviceManager::frameSizes(formats.first(), device);
    for (const QSize &size : sizes)
        mpResolutionList->addItem(sizeText(size), size);
}

void CSnapshotsSettingsPage::restoreSelectedResolution(const QSize &requested)
{
    QSize size = requested;
    if (!size.isValid()) {
        // The stored value only: the embedded defaults hold none.
        CSettingsV2RO settings;
        settings.beginGroup(Group);
        size = settings.storedValue(QStringLiteral("cameraResolution")).toSize();
        qDebug() << Z_FUNC << ": frame size =" << size;
    }
    if (!size.isValid())
        return;
    const int index = mpResolutionList->findText(sizeText(size), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        mpResolutionList->setCurrentIndex(index);
}

void CSnapshotsSettingsPage::handleCmaeraChanged(int)
{
    const QSize remembered = mpResolutionList->currentData().toSize();
    makeResolutionsList(selectedDevice());
    if (remembered.isValid())
        restoreSelectedResolution(remembered);
}

void CSnapshotsSettingsPage::readSettings(bool defaults)
{
    {
        CSettingsV2RO settings(defaults);
        settings.beginGroup(Group);
        mpNotifyEnable->setChecked(storedBool(settings, QStringLiteral("enableSnapshotNotification")));
        mpTimeSpinBox->setValue(boundedInt(settings, QStringLiteral("notificationVisibleTime"), 1, 59));
        mpSoundEnable->setChecked(storedBool(settings, QStringLiteral("playSound")));
        mpFileName->setText(settings.value(QStringLiteral("soundFileName")).toString());
        restoreSelectedResolution(settings.value(QStringLiteral("cameraResolution")).toSize());
        if (storedBool(settings, QStringLiteral("userSound")))
            mpUserSound->setChecked(true);
        else
            mpDefaultSound->setChecked(true);
        mpEnableCamera->setChecked(storedBool(settings, QStringLiteral("captureImageFromCamera")));
        const bool activeMonitor = storedBool(settings, QStringLiteral("snapActiveMonitor"));
        mpActiveDisplay->setChecked(activeMonitor);
        mpWholeDesktop->setChecked(!activeMonitor);
        mpConfirmRemoval->setChecked(storedBool(settings, QStringLiteral("confirmSnapshotRemoval")));
    }
    CSettingsV2RO settings(defaults);
    settings.beginGroup(MirrorGroup);
    mpMirrorCheck->setChecked(storedBool(settings, QStringLiteral("mirrorMode")));
}

void CSnapshotsSettingsPage::writeSettings()
{
    {
        CSettingsV2RW settings;
        settings.beginGroup(Group);
        settings.setValue(QStringLiteral("enableSnapshotNotification"), mpNotifyEnable->isChecked());
        settings.setValue(QStringLiteral("notificationVisibleTime"), mpTimeSpinBox->value());
        settings.setValue(QStringLiteral("playSound"), mpSoundEnable->isChecked());
        settings.setValue(QStringLiteral("soundFileName"), mpFileName->text());
        settings.setValue(QStringLiteral("userSound"), mpUserSound->isChecked());
        settings.setValue(QStringLiteral("captureImageFromCamera"), mpEnableCamera->isChecked());
        // An unplugged camera keeps its place: the next plug-in finds it chosen.
        if (mpCameraSrc->count() > 0) {
            settings.setValue(QStringLiteral("cameraResolution"), mpResolutionList->currentData().toSize());
            settings.setValue(QStringLiteral("cameraDeviceName"), QVariant::fromValue(selectedDevice()));
        } else {
            qDebug() << Z_FUNC << ": no camera present, the stored camera is kept";
        }
        settings.setValue(QStringLiteral("snapActiveMonitor"), mpActiveDisplay->isChecked());
        settings.setValue(QStringLiteral("confirmSnapshotRemoval"), mpConfirmRemoval->isChecked());
    }
    CSettingsV2RW settings;
    settings.beginGroup(MirrorGroup);
    settings.setValue(QStringLiteral("mirrorMode"), mpMirrorCheck->isChecked());
}

void CSnapshotsSettingsPage::handleUserSoundToggled(bool on)
{
    mpFileName->setEnabled(on);
    if (on)
        handleCurrentFileLocationChanged(mpFileName->text());
}

void CSnapshotsSettingsPage::handleCurrentFileLocationChanged(const QString &text)
{
    if (!mpUserSound->isChecked())
        return;
    const QFileInfo file(text);
    mpPlayButton->setEnabled(file.isFile() && file.suffix() == QLatin1String("wav"));
}

void CSnapshotsSettingsPage::browse()
{
    if (!mpFileDialog) {
        mpFileDialog = new QFileDialog(this, QString(), QString(), QString());
        connect(mpFileDialog, &QDialog::accepted, this, &CSnapshotsSettingsPage::handleFileDialogAccepted);
        mpFileDialog->setWindowFlags(Qt::Window);
        mpFileDialog->setWindowModality(Qt::NonModal);
        mpFileDialog->setAttribute(Qt::WA_DeleteOnClose);
        mpFileDialog->setFileMode(QFileDialog::ExistingFile);
        mpFileDialog->setNameFilter(tr("wav files (*.wav)"));
    }
    const QString current = mpFileName->text();
    mpFileDialog->setDirectory(current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath());
    mpFileDialog->show();
    CZirko::centerOnCursorScreen(mpFileDialog);
}

void CSnapshotsSettingsPage::handleFileDialogAccepted()
{
    if (!mpFileDialog || mpFileDialog->selectedFiles().isEmpty())
        return;
    mpFileName->setText(mpFileDialog->selectedFiles().first());
}

void CSnapshotsSettingsPage::playCurrentSoundFile()
{
    if (!mpPlayer)
        mpPlayer = new ZirkoMultimedia::AudioPlayer(this);
    if (mpUserSound->isChecked())
        mpPlayer->play(mpFileName->text());
}

void CSnapshotsSettingsPage::handleCameraSettingsButton()
{
}
