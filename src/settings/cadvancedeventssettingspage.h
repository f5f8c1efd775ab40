#ifndef CADVANCEDEVENTSSETTINGSPAGE_H
#define CADVANCEDEVENTSSETTINGSPAGE_H

#include <QScopedPointer>

#include "settings/csettingspage.h"

namespace Ui {
class CAdvancedEventsSettingsPage;
}

// The "Events" page under "Advanced": whether a sound is played on an
// incoming message ("playSound" of group Advanced/Events). The page only
// stores the choice.
class CAdvancedEventsSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CAdvancedEventsSettingsPage(QWidget *parent = nullptr);
    ~CAdvancedEventsSettingsPage() override;

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

private:
    QScopedPointer<Ui::CAdvancedEventsSettingsPage> ui;
};

#endif // CADVANCEDEVENTSSETTINGSPAGE_H
