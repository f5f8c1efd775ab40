#ifndef CSHORTURLSETTINGSPAGE_H
#define CSHORTURLSETTINGSPAGE_H

#include "settings/csettingspage.h"

class QCheckBox;

// The preferences page "ShortURL": whether the long-URL dialog is shown
// before a short link is asked for (ShortUrl/showLongUrlDialog).
class CShortUrlSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CShortUrlSettingsPage(QWidget *parent = nullptr);

    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

private:
    QCheckBox *mpShowLongUrlDialog;
};

#endif // CSHORTURLSETTINGSPAGE_H
