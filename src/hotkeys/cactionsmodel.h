#ifndef CACTIONSMODEL_H
#define CACTIONSMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include "hotkeys/ckeycomb.h"

class CAction;

// The hotkey actions as a table for the hotkeys page: column 0 the action's
// text, column 1 its current combination (editable). It stores the
// combinations in the settings group "Global shortcuts", one key per action
// text. The model does not own the actions; one that is destroyed leaves it.
class CActionsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Column { ActionColumn = 0, ShortcutColumn = 1, ColumnCount = 2 };

    explicit CActionsModel(QObject *parent = nullptr);
    ~CActionsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edit role of column 1: the stored form of a combination, which every
    // other action holding it loses.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The action of a row, or null.
    CAction *action(int row) const;
    // Whether an action, the edited one included, has comb as its active
    // shortcut; false for an empty combination.
    bool hasActionWithActiveShortcut(const CKeyComb &comb) const;

public slots:
    // Gives the row's action the combination of a display form, unless
    // another action has it as its current or default combination.
    void setShortcut(const QModelIndex &index, const QString &text);
    // Appends the action and gives it its stored combination, else its
    // default.
    void insertAction(CAction *action);
    void saveSettings();
    void loadSettings();
    void resetToDefault();
    void resetToDefault(const QModelIndex &index);
    void notifyAboutHotkeySetupError();

signals:
    // A combination the user typed is in use.
    void hotkeySetupError();
    // An edit was applied.
    void hotkeyChanged();

private:
    // Sets the combination the user chose (the stored value is then the
    // user's choice, whatever was kept before).
    void applyUserShortcut(CAction *action, const CKeyComb &comb);
    // The stored combination of an action from a settings value: a null
    // value gives the empty combination; a value of another type or text
    // that names no key gives the default, keeps the stored value and says
    // so.
    void applyStored(CAction *action, const QVariant &value);
    void forget(const void *action);

    QList<CAction *> mActions;
    // Actions whose stored value could not be used: it stays in the file
    // until the user sets another combination.
    QSet<const CAction *> mKeptStored;
};

#endif // CACTIONSMODEL_H
