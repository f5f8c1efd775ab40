#include "cactionsmodel.h"

#include <algorithm>

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"
#include "hotkeys/caction.h"

namespace {
const QString Group = QStringLiteral("Global shortcuts");

// The character a row sorts by: the first of the text in lower case, 0 for
// an empty text.
ushort sortKey(const QString &text)
{
    return text.isEmpty() ? 0 : text.at(0).toLower().unicode();
}
} // namespace

CActionsModel::CActionsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The actions belong to their creators.
CActionsModel::~CActionsModel() = default;

int CActionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : mActions.size();
}

int CActionsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QModelIndex CActionsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= mActions.size() || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column, mActions.at(row));
}

CAction *CActionsModel::action(int row) const
{
    return mActions.value(row);
}

QVariant CActionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    if (index.row() >= mActions.size()) {
        qDebug() << "CActionsModel: index out of range";
        return QVariant();
    }
    const CAction *action = mActions.at(index.row());
    switch (index.column()) {
    case ActionColumn:
        return action->text();
    case ShortcutColumn:
        return action->shortcut().isEmpty() ? tr("Not defined") : action->shortcut().toString(true);
    default:
        return QVariant();
    }
}

QVariant CActionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == ActionColumn)
        return tr("Action");
    if (section == ShortcutColumn)
        return tr("Shortcut");
    return QVariant();
}

Qt::ItemFlags CActionsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && index.column() == ShortcutColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CActionsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return QAbstractListModel::setData(index, value, role);
    if (index.row() >= mActions.size())
        return false;
    const CKeyComb comb(value.toString());
    CAction *edited = mActions.at(index.row());
    qDebug() << Z_FUNC << ": at [1]" << edited->text() << "takes" << comb;
    // The edited row takes the combination away from the others.
    if (!comb.isEmpty()) {
        for (CAction *other : qAsConst(mActions)) {
            if (other != edited && other->shortcut() == comb)
                applyUserShortcut(other, CKeyComb());
        }
    }
    applyUserShortcut(edited, comb);
    emit hotkeyChanged();
    emit dataChanged(this->index(0, ShortcutColumn), this->index(mActions.size() - 1, ShortcutColumn));
    return true;
}

void CActionsModel::sort(int column, Qt::SortOrder order)
{
    const auto keyOf = [column](const CAction *action) {
        return sortKey(column == ActionColumn ? action->text() : action->shortcut().toString(true));
    };
    beginResetModel();
    std::stable_sort(mActions.begin(), mActions.end(), [&](const CAction *a, const CAction *b) {
        return order == Qt::AscendingOrder ? keyOf(a) < keyOf(b) : keyOf(a) > keyOf(b);
    });
    endResetModel();
}

bool CActionsModel::hasActionWithActiveShortcut(const CKeyComb &comb) const
{
    qDebug() << Z_FUNC << ": actions count == " << mActions.size();
    qDebug() << Z_FUNC << ": comb == " << comb;
    qDebug() << Z_FUNC << ": comb is empty == " << comb.isEmpty();
    if (comb.isEmpty())
        return false;
    for (const CAction *action : mActions) {
        const CKeyComb active = action->activeShortcut();
        qDebug() << Z_FUNC << ": compare" << action->text() << active << "with" << comb;
        if (active == comb)
            return true;
    }
    return false;
}

void CActionsModel::setShortcut(const QModelIndex &index, const QString &text)
{
    if (!index.isValid() || index.row() >= mActions.size()) {
        qDebug() << Z_FUNC << " index is invalid";
        return;
    }
    for (const CAction *action : qAsConst(mActions)) {
        if (action->shortcut().toString(true) == text || action->defaultShortcut().toString(true) == text) {
            qDebug() << Z_FUNC << " at [2] already registered to " << action->text();
            return;
        }
    }
    qDebug() << Z_FUNC << " at [1] ok";
    // The text is a display form, as the comparison above takes it.
    applyUserShortcut(mActions.at(index.row()), CKeyComb::fromDisplayString(text));
}

void CActionsModel::insertAction(CAction *action)
{
    if (!action) {
        qWarning() << Z_FUNC << ": no action";
        return;
    }
    if (mActions.contains(action)) {
        qDebug().noquote() << "CActionsModel: action " << action->text() << " already exists in model";
        return;
    }
    beginResetModel();
    mActions.append(action);
    // Compared as an address only: by then the action is no CAction any more.
    connect(action, &QObject::destroyed, this, [this, gone = static_cast<const void *>(action)] { forget(gone); });
    CSettingsV2RO settings;
    const bool stored = settings.childGroups().contains(Group);
    settings.beginGroup(Group);
    // An empty stored value means no hotkey: the default does not come back.
    if (stored && settings.contains(action->text(), __LINE__))
        applyStored(action, settings.storedValue(action->text()));
    else
        action->setShortcut(action->defaultShortcut());
    endResetModel();
}

void CActionsModel::saveSettings()
{
    CSettingsV2RW settings;
    settings.beginGroup(Group);
    for (const CAction *action : qAsConst(mActions)) {
        if (mKeptStored.contains(action)) {
            qDebug() << Z_FUNC << ": at [1] keeps the stored value of" << action->text();
            continue;
        }
        settings.setValue(action->text(), action->shortcut().toString(false));
    }
}

void CActionsModel::loadSettings()
{
    CSettingsV2RO settings;
    if (!settings.childGroups().contains(Group)) {
        qDebug() << Z_FUNC << ": at [1] nothing stored";
        resetToDefault();
        return;
    }
    settings.beginGroup(Group);
    // A key the user's file lacks takes the embedded default.
    for (CAction *action : qAsConst(mActions)) {
        const QString key = action->text();
        applyStored(action, settings.contains(key, __LINE__) ? settings.storedValue(key) : settings.value(key));
    }
    if (!mActions.isEmpty())
        emit dataChanged(index(0, ShortcutColumn), index(mActions.size() - 1, ShortcutColumn));
}

void CActionsModel::resetToDefault()
{
    beginResetModel();
    for (CAction *action : qAsConst(mActions))
        applyUserShortcut(action, action->defaultShortcut());
    endResetModel();
}

void CActionsModel::resetToDefault(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= mActions.size())
        return;
    CAction *action = mActions.at(index.row());
    applyUserShortcut(action, action->defaultShortcut());
    emit dataChanged(index, index);
}

void CActionsModel::notifyAboutHotkeySetupError()
{
    emit hotkeySetupError();
}

void CActionsModel::applyUserShortcut(CAction *action, const CKeyComb &comb)
{
    mKeptStored.remove(action);
    action->setShortcut(comb);
}

void CActionsModel::applyStored(CAction *action, const QVariant &value)
{
    mKeptStored.remove(action);
    const QString text = value.toString();
    // No value, or an empty one: no hotkey.
    if (!value.isValid() || (value.userType() == QMetaType::QString && text.isEmpty())) {
        action->setShortcut(CKeyComb());
        return;
    }
    const CKeyComb comb(text);
    if (value.userType() == QMetaType::QString && comb.isValid()) {
        action->setShortcut(comb);
        return;
    }
    qWarning().noquote() << QStringLiteral("CActionsModel: the stored hotkey of \"%1\" is not usable (%2), the "
                                           "default %3 is in force")
                                .arg(action->text(),
                                     value.userType() == QMetaType::QString
                                         ? QLatin1Char('"') + text + QLatin1Char('"')
                                         : QStringLiteral("a value of type %1").arg(QLatin1String(value.typeName())),
                                     action->defaultShortcut().isEmpty() ? QStringLiteral("(none)")
                                                                         : action->defaultShortcut().toString(true));
    mKeptStored.insert(action);
    action->setShortcut(action->defaultShortcut());
}

void CActionsModel::forget(const void *action)
{
    for (int row = 0; row < mActions.size(); ++row) {
        if (static_cast<const void *>(mActions.at(row)) != action)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        mKeptStored.remove(mActions.takeAt(row));
        endRemoveRows();
        return;
    }
}
