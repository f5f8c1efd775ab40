#include "cgeneralsettingspage.h"
#include "ui_cgeneralsettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/cwindowsystem.h"
#include "core/trace.h"

namespace {
const QString Group = QStringLiteral("General");
const QString OpenTeamRoom = QStringLiteral("Open_team_room");
const QString SwitchTimeTracking = QStringLiteral("Switch_time_tracking");
} // namespace

CGeneralSettingsPage::CGeneralSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CGeneralSettingsPage)
{
    ui->setupUi(this);
    readSettings(false);
}

CGeneralSettingsPage::~CGeneralSettingsPage() = default;

void CGeneralSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(Group);
    ui->signInAtLaunch->setChecked(settings.value(QStringLiteral("signInOnLaunch")).toBool());
    ui->launchAtSystemStartup->setChecked(settings.value(QStringLiteral("launchAtSystemStartup")).toBool());
    ui->confirmExit->setChecked(settings.value(QStringLiteral("confirmExit")).toBool());
    const QString action = settings.value(QStringLiteral("doubleClickOnTrayIconAction")).toString();
    // An unknown text leaves the buttons as they are: setting an exclusive
    // button to false does not clear it.
    ui->openTeamRoom->setChecked(action == OpenTeamRoom);
    ui->switchTimeTraking->setChecked(action == SwitchTimeTracking);
    qDebug() << Z_FUNC << ": at [1] defaults ==" << defaults << "action ==" << action;
}

void CGeneralSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    settings.setValue(QStringLiteral("signInOnLaunch"), ui->signInAtLaunch->isChecked());
    settings.setValue(QStringLiteral("launchAtSystemStartup"), ui->launchAtSystemStartup->isChecked());
    settings.setValue(QStringLiteral("confirmExit"), ui->confirmExit->isChecked());
    // On every store, so entries left behind by an earlier run follow the box.
    CWindowSystem::setupAutoLaunch(settings.value(QStringLiteral("launchAtSystemStartup")).toBool());
    QString action;
    if (ui->openTeamRoom->isChecked())
        action = OpenTeamRoom;
    else if (ui->switchTimeTraking->isChecked())
        action = SwitchTimeTracking;
    settings.setValue(QStringLiteral("doubleClickOnTrayIconAction"), action);
    qDebug() << Z_FUNC << ": at [1] action ==" << action;
}
