#ifndef CCONVERSATIONSSETTINGSPAGE_H
#define CCONVERSATIONSSETTINGSPAGE_H

#include <QScopedPointer>

#include "settings/csettingspage.h"

namespace Ui {
class CConversationsSettingsPage;
}

// The "Conversations" page (group "Conversations"): whether a new
// conversation shows the last stored one, what Ctrl+Enter does in the
// message edit, and windows or tabs. The team room reads the keys when it
// needs them; the presentation changes once every conversation is closed.
class CConversationsSettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CConversationsSettingsPage(QWidget *parent = nullptr);
    ~CConversationsSettingsPage() override;

    using CSettingsPage::readSettings;

public slots:
    void writeSettings() override;
    void readSettings(bool defaults) override;

private:
    QScopedPointer<Ui::CConversationsSettingsPage> ui;
};

#endif // CCONVERSATIONSSETTINGSPAGE_H
