#include "cshorturlsettingspage.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSpacerItem>

CShortUrlSettingsPage::CShortUrlSettingsPage(QWidget *parent)
    : CSettingsPage(parent)
    , mpShowLongUrlDialog(new QCheckBox(tr("Show long url dialog"), this))
{
    setObjectName(QStringLiteral("CShortUrlSettingsWidget"));
    setWindowTitle(tr("Form"));
    mpShowLongUrlDialog->setObjectName(QStringLiteral("showLongUrlDialog"));
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->addWidget(mpShowLongUrlDialog, 0, 0);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    resize(147, 78);
    readSettings(false);
}

void CShortUrlSettingsPage::readSettings(bool defaults)
{
    CSettingsV2RO settings(defaults);
    settings.beginGroup(QStringLiteral("ShortUrl"));
    mpShowLongUrlDialog->setChecked(settings.value(QStringLiteral("showLongUrlDialog"), true).toBool());
    settings.endGroup();
}

void CShortUrlSettingsPage::writeSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("ShortUrl"));
    settings.setValue(QStringLiteral("showLongUrlDialog"), mpShowLongUrlDialog->isChecked());
    settings.endGroup();
}
