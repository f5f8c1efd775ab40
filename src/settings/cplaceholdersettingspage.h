#ifndef CPLACEHOLDERSETTINGSPAGE_H
#define CPLACEHOLDERSETTINGSPAGE_H

#include "settings/csettingspage.h"

// Stands in the preferences tree for a page that this build does not have
// yet: it shows its title and stores nothing.
class CPlaceholderSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    CPlaceholderSettingsPage(const QString &title, QWidget *parent = nullptr);

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;
};

#endif // CPLACEHOLDERSETTINGSPAGE_H
