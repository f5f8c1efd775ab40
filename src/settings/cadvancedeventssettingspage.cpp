#include "cadvancedeventssettingspage.h"
#include "ui_cadvancedeventssettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"

CAdvancedEventsSettingsPage::CAdvancedEventsSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , ui(new Ui::CAdvancedEventsSettingsPage)
{
    ui->setupUi(this);
    readSettings(false);
}

CAdvancedEventsSettingsPage::~CAdvancedEventsSettingsPage() = default;

void CAdvancedEventsSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Events"));
    ui->playSoundCheck->setChecked(settings.value(QStringLiteral("playSound")).toBool());
}

void CAdvancedEventsSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Events"));
    settings.setValue(QStringLiteral("playSound"), ui->playSoundCheck->isChecked());
}
