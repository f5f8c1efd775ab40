#ifndef CSHORTURLSETTINGSPAGE_H
#define CSHORTURLSETTINGSPAGE_H

#include "settings/cplaceholdersettingspage.h"

// Stand-in for the short-link page (group "ShortUrl") until that page is built:
// it holds the page's place in the preferences tree and stores nothing.
class CShortUrlSettingsPage : public CPlaceholderSettingsPage
{
    Q_OBJECT
public:
    explicit CShortUrlSettingsPage(QWidget *parent = nullptr)
        : CPlaceholderSettingsPage(QStringLiteral("ShortURL"), parent)
    {
        readSettings(false);
    }
};

#endif // CSHORTURLSETTINGSPAGE_H
