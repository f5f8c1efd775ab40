#include "ctimetrackingsettingspage.h"
#include "ui_ctimetrackingsettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "notifications/cabstractreminder.h"
#include "notifications/cmemoreminder.h"
#include "notifications/csuspendreminder.h"
#include "notifications/ctimemodel.h"

namespace {
const QString Group = QStringLiteral("TimeTracking");
const QString ConfirmsDialog = QStringLiteral("confirms_dialog");
const QString AddNewLine = QStringLiteral("add_new_line");

// The kind the three buttons of a reminder choose: the first checked, else None.
CAbstractReminder::ReminderType chosenType(const QRadioButton *dialog, const QRadioButton *balloon)
{
    if (dialog->isChecked())
        return CAbstractReminder::Dialog;
    return balloon->isChecked() ? CAbstractReminder::Balloon : CAbstractReminder::None;
}
} // namespace

CTimeTrackingSettingsPage::CTimeTrackingSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CTimeTrackingSettingsPage)
    , mpStopModel(CSuspendReminder::createTimeModel(this))
    // The memo lists all offer 15 and 30 minutes, 1 and 2 hours.
    , mpMemoModel(CMemoReminder::createTimeModel(this))
    , mpIdleModel(CMemoReminder::createTimeModel(this))
    , mpAskModel(CMemoReminder::createTimeModel(this))
{
    ui->setupUi(this);
    ui->startStopInterval->setModel(mpStopModel);
    ui->memoChangeInterval->setModel(mpMemoModel);
    ui->memoIdleInterval->setModel(mpIdleModel);
    ui->memoAskInterval->setModel(mpAskModel);
    readSettings(false);
}

CTimeTrackingSettingsPage::~CTimeTrackingSettingsPage() = default;

void CTimeTrackingSettingsPage::readInterval(const CSettingsV2 &settings, const QString &key, QComboBox *combo,
                                             CTimeModel *model, const char *current, const char *failure)
{
    bool ok = false;
    int value = settings.value(key).toInt(&ok);
    if (!ok) {
        value = settings.defaultValue(key).toInt();
        qWarning().noquote() << QStringLiteral("CTimeTrackingSettingsPage: the stored %1 is no number of "
                                               "milliseconds (%2), the default %3 is shown")
                                    .arg(key, settings.value(key).toString())
                                    .arg(value);
    }
    const QModelIndex index = model->indexOfValue(value);
    if (!index.isValid()) {
        qDebug().nospace() << "CTimeTrackingSettingsPage: current time interval for " << current << " == " << value;
        qDebug().nospace() << "CTimeTrackingSettingsPage: can't restore " << failure;
        return;
    }
    combo->setCurrentIndex(index.row());
}

int CTimeTrackingSettingsPage::interval(const QComboBox *combo, const CTimeModel *model)
{
    return model->value(model->index(combo->currentIndex(), 0));
}

void CTimeTrackingSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(Group);
    // In this order: each toggle sets the enabled state of what follows it.
    ui->setReminderOnStop->setChecked(settings.value(QStringLiteral("setReminderOnStop")).toBool());
    ui->stopWhileLocked->setChecked(settings.value(QStringLiteral("stopWhileComputerIsLockedOrScreensaverIsOn")).toBool());

    const CAbstractReminder::ReminderType stopType =
        CAbstractReminder::reminderType(settings.value(QStringLiteral("timeTrackerIsOffReminderType")));
    ui->balloon->setChecked(stopType == CAbstractReminder::Balloon);
    ui->dialog->setChecked(stopType == CAbstractReminder::Dialog);
    ui->none->setChecked(stopType == CAbstractReminder::None);
    readInterval(settings, QStringLiteral("timeTrackerIsOffRemindInterval"), ui->startStopInterval, mpStopModel,
                 "ask for suspend reminder", "suspend reminder remind interval, model index is invalid");

    const CAbstractReminder::ReminderType memoType =
        CAbstractReminder::reminderType(settings.value(QStringLiteral("memoChangeReminderType")));
    ui->memoDialog->setChecked(memoType == CAbstractReminder::Dialog);
    ui->memoBalloon->setChecked(memoType == CAbstractReminder::Balloon);
    ui->memoNone->setChecked(memoType == CAbstractReminder::None);
    readInterval(settings, QStringLiteral("memoChangeReminderInterval"), ui->memoChangeInterval, mpMemoModel,
                 "memo change reminder", "memo change reminder remind interval, model index is invalid");

    readInterval(settings, QStringLiteral("clearMemoWhenIdleInterval"), ui->memoIdleInterval, mpIdleModel,
                 "clear memo when idle", "clear memo when idle interval, model index is invalid");
    ui->askNewMemoIfIdle->setChecked(settings.value(QStringLiteral("askForNewMemoWhenIdleFor")).toBool());
    readInterval(settings, QStringLiteral("askForNewMemoWhenIdleInterval"), ui->memoAskInterval, mpAskModel,
                 "ask for memo when idle interval", "ask for memo when idle interval ,model index is invalid");

    ui->suspendMemoOnIdle->setChecked(settings.value(QStringLiteral("suspendMemoWhenIdle")).toBool());
    ui->askForNewMemoEveryStart->setChecked(settings.value(QStringLiteral("askForNewMemoEveryStart")).toBool());
    ui->keepPrevMemos->setChecked(settings.value(QStringLiteral("keepPreviousMemos")).toBool());
    ui->keepMemoCount->setValue(boundedInt(settings, QStringLiteral("keepPreviousMemosCount"),
                                           ui->keepMemoCount->minimum(), ui->keepMemoCount->maximum()));
    ui->prevMemoExpires->setChecked(settings.value(QStringLiteral("previousMemosExpires")).toBool());
    ui->expiresMemoDaysCount->setValue(boundedInt(settings, QStringLiteral("previousMemosExpiresDaysCount"),
                                                  ui->expiresMemoDaysCount->minimum(),
                                                  ui->expiresMemoDaysCount->maximum()));
    ui->clearMemoWhenIdle->setChecked(settings.value(QStringLiteral("clearMemoWhenIdleFor")).toBool());

    const QString enter = settings.value(QStringLiteral("keyEnterActionInMemoDialog")).toString();
    ui->confirmsDialog->setChecked(enter == ConfirmsDialog);
    ui->addNewLine->setChecked(enter == AddNewLine);
    qDebug() << Z_FUNC << ": at [1] defaults ==" << defaults << "types ==" << stopType << memoType;
}

void CTimeTrackingSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("setReminderOnStop"), ui->setReminderOnStop->isChecked());
    settings.setValue(QStringLiteral("stopWhileComputerIsLockedOrScreensaverIsOn"), ui->stopWhileLocked->isChecked());
    settings.setValue(QStringLiteral("timeTrackerIsOffReminderType"),
                      QVariant::fromValue(chosenType(ui->dialog, ui->balloon)));
    settings.setValue(QStringLiteral("timeTrackerIsOffRemindInterval"), interval(ui->startStopInterval, mpStopModel));
    settings.setValue(QStringLiteral("memoChangeReminderType"),
                      QVariant::fromValue(chosenType(ui->memoDialog, ui->memoBalloon)));
    settings.setValue(QStringLiteral("memoChangeReminderInterval"), interval(ui->memoChangeInterval, mpMemoModel));
    settings.setValue(QStringLiteral("clearMemoWhenIdleFor"), ui->clearMemoWhenIdle->isChecked());
    settings.setValue(QStringLiteral("clearMemoWhenIdleInterval"), interval(ui->memoIdleInterval, mpIdleModel));
    settings.setValue(QStringLiteral("askForNewMemoWhenIdleFor"), ui->askNewMemoIfIdle->isChecked());
    settings.setValue(QStringLiteral("askForNewMemoWhenIdleInterval"), interval(ui->memoAskInterval, mpAskModel));
    settings.setValue(QStringLiteral("suspendMemoWhenIdle"), ui->suspendMemoOnIdle->isChecked());
    settings.setValue(QStringLiteral("askForNewMemoEveryStart"), ui->askForNewMemoEveryStart->isChecked());
    settings.setValue(QStringLiteral("keepPreviousMemos"), ui->keepPrevMemos->isChecked());
    settings.setValue(QStringLiteral("keepPreviousMemosCount"), ui->keepMemoCount->value());
    settings.setValue(QStringLiteral("previousMemosExpires"), ui->prevMemoExpires->isChecked());
    settings.setValue(QStringLiteral("previousMemosExpiresDaysCount"), ui->expiresMemoDaysCount->value());
    settings.setValue(QStringLiteral("keyEnterActionInMemoDialog"),
                      ui->confirmsDialog->isChecked() ? ConfirmsDialog : AddNewLine);
}
