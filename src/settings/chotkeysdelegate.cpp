#include "chotkeysdelegate.h"

#include <QDebug>
#include <QSortFilterProxyModel>

#include "hotkeys/caction.h"
#include "hotkeys/cactionsmodel.h"
#include "hotkeys/cglobalshortcutmanager.h"
#include "hotkeys/chotkeysmanager.h"
#include "settings/cshortcuteditor.h"

CHotkeysDelegate::CHotkeysDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *CHotkeysDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (index.column() != CActionsModel::ShortcutColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    CGlobalShortcutManager::instance()->setActive(false, __LINE__);
    auto *editor = new CShortcutEditor(parent);
    connect(editor, &CShortcutEditor::editingFinished, this, &CHotkeysDelegate::commitAndCloseEditor);
    return editor;
}

void CHotkeysDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *shortcutEditor = qobject_cast<CShortcutEditor *>(editor);
    if (index.column() != CActionsModel::ShortcutColumn || !shortcutEditor) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    shortcutEditor->setShortcut(index.data(Qt::DisplayRole).toString());
}

void CHotkeysDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *shortcutEditor = qobject_cast<CShortcutEditor *>(editor);
    if (index.column() != CActionsModel::ShortcutColumn || !shortcutEditor) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, shortcutEditor->shortcut().toString(), Qt::EditRole);
}

void CHotkeysDelegate::commitAndCloseEditor()
{
    CGlobalShortcutManager::instance()->setActive(true, __LINE__);
    auto *editor = qobject_cast<CShortcutEditor *>(sender());
    if (!editor) {
        qWarning() << "CHotkeysDelegate: editor is null!!! It's sender of signal for this slot!";
        return;
    }
    emit commitData(editor);
    emit closeEditor(editor);
}

bool CHotkeysDelegate::isTaken(const QModelIndex &index)
{
    if (index.column() != CActionsModel::ShortcutColumn || CHotkeysManager::instance()->isBlocked()
        || !CGlobalShortcutManager::instance()->hasDisplay())
        return false;
    QModelIndex source = index;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    if (source.model() != CHotkeysManager::instance()->model())
        return false;
    const CAction *action = CHotkeysManager::instance()->model()->action(source.row());
    return action && !action->shortcut().isEmpty() && !action->isGrabbed();
}

void CHotkeysDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!isTaken(index))
        return;
    // The grab result: the combination is kept, but it starts nothing.
    option->text = tr("%1 (taken by another program)").arg(option->text);
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, Qt::red);
}
