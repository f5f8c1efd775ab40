#ifndef CHOTKEYSETTINGSPAGE_H
#define CHOTKEYSETTINGSPAGE_H

#include <QScopedPointer>

#include "settings/csettingspage.h"

class QSortFilterProxyModel;

namespace Ui {
class CHotkeySettingsPage;
}

// The "Hotkeys" page: the live table of hotkey actions, filtered by the
// search field, with a combination recorded in place and one action put back
// to its default. Edits act on the actions at once; storing saves what is in
// force. The header's state is kept in "Hotkeys/SettingsPage".
class CHotkeySettingsPage : public CSettingsPage
{
    Q_OBJECT
public:
    explicit CHotkeySettingsPage(QWidget *parent = nullptr);
    ~CHotkeySettingsPage() override;

public:
    using CSettingsPage::readSettings;

public slots:
    void restoreDefaults() override;
    void writeSettings() override;
    void readSettings(bool defaults) override;
    void handleCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void handleResetButton();
    void handleError();
    void writeHotkeysViewState();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QScopedPointer<Ui::CHotkeySettingsPage> ui;
    QSortFilterProxyModel *mpProxyModel;
    bool mViewStateRestored = false;
};

#endif // CHOTKEYSETTINGSPAGE_H
