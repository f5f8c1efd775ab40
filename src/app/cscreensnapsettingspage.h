#ifndef CSCREENSNAPSETTINGSPAGE_H
#define CSCREENSNAPSETTINGSPAGE_H

#include "settings/cplaceholdersettingspage.h"

// Stand-in for the screensnap page (group "Screensnap") until that page is built:
// it holds the page's place in the preferences tree and stores nothing.
class CScreensnapSettingsPage : public CPlaceholderSettingsPage
{
    Q_OBJECT
public:
    explicit CScreensnapSettingsPage(QWidget *parent = nullptr)
        : CPlaceholderSettingsPage(QStringLiteral("Screensnap"), parent)
    {
        readSettings(false);
    }
};

#endif // CSCREENSNAPSETTINGSPAGE_H
