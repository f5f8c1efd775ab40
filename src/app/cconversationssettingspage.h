#ifndef CCONVERSATIONSSETTINGSPAGE_H
#define CCONVERSATIONSSETTINGSPAGE_H

#include "settings/cplaceholdersettingspage.h"

// Stand-in for the team room's page (group "Conversations") until that page is built:
// it holds the page's place in the preferences tree and stores nothing.
class CConversationsSettingsPage : public CPlaceholderSettingsPage
{
    Q_OBJECT
public:
    explicit CConversationsSettingsPage(QWidget *parent = nullptr)
        : CPlaceholderSettingsPage(QStringLiteral("Conversations"), parent)
    {
        readSettings(false);
    }
};

#endif // CCONVERSATIONSSETTINGSPAGE_H
