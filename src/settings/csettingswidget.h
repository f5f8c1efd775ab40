#ifndef CSETTINGSWIDGET_H
#define CSETTINGSWIDGET_H

#include <QDialog>
#include <QList>
#include <QPersistentModelIndex>
#include <QScopedPointer>

#include "settings/csettingspage.h"

class QAbstractButton;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class CSettingsWidget;
}

// The preferences dialog: a tree of page titles, the chosen page beside it,
// Ok, Cancel and Apply. Ok and Apply store every page in one write of the
// settings files; a file that cannot be written is named in a message box
// and the dialog stays as it is. Closing it deletes it; Escape only hides
// it. The tree's current item is remembered in "CSettingsWidget".
class CSettingsWidget : public QDialog
{
    Q_OBJECT
public:
    // The data role holding the stack index of an item's page.
    enum { PageIndexRole = Qt::UserRole + 1 };

    explicit CSettingsWidget(QWidget *parent = nullptr);
    ~CSettingsWidget() override;

    // The page under title is made by maker from now on: the pages of areas
    // above this one ("Conversations", "Screensnap", "ShortURL") are given
    // by the application. A title without a maker gets a page that shows
    // its title and stores nothing.
    static void setPageMaker(const QString &title, CSettingsPageMaker maker);

    void showNativePage();

signals:
    // Once after every store that reached the files, and after a restore of
    // the defaults.
    void settingsChanged();
    void contrastChanged(double value);
    void brightessChanged(double value);
    void hueChanged(double value);
    void saturationChanged(double value);

public slots:
    void restoreDefaults();
    // Shows the first page whose title contains title (any case), searching
    // the tree depth first; the tree's current item stays.
    void setCurrentPage(const QString &title);
    void handleCurrentChanged(const QModelIndex &current, const QModelIndex &previous);
    void saveAllSettings();
    void handleButtonClicked(QAbstractButton *button);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QStandardItem *addPage(CSettingsPage *page, const QString &title, QStandardItem *parent = nullptr);
    CSettingsPage *makePage(const QString &title);
    // Stores every page; false (after telling the user) when a settings
    // file could not be written.
    bool storeAllPages();
    void saveLastActivePage();
    void restoreLastActivePage();

    QScopedPointer<Ui::CSettingsWidget> ui;
    QStandardItemModel *mpModel;
    QList<CSettingsPage *> mPages;
    QPersistentModelIndex mNativeIndex;
};

#endif // CSETTINGSWIDGET_H
