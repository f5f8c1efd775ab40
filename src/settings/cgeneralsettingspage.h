#ifndef CGENERALSETTINGSPAGE_H
#define CGENERALSETTINGSPAGE_H

#include <QScopedPointer>

#include "settings/csettingspage.h"

namespace Ui {
class CGeneralSettingsPage;
}

// The "General" page: signing in on launch, launching at system start-up,
// confirming exit and what a double click on the tray icon does (group
// "General"). Storing it also creates or removes the autostart entries.
class CGeneralSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CGeneralSettingsPage(QWidget *parent = nullptr);
    ~CGeneralSettingsPage() override;

public:
    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

private:
    QScopedPointer<Ui::CGeneralSettingsPage> ui;
};

#endif // CGENERALSETTINGSPAGE_H
