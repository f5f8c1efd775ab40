#ifndef CHOTKEYSDELEGATE_H
#define CHOTKEYSDELEGATE_H

#include <QStyledItemDelegate>

// Puts a CShortcutEditor into the shortcut column of the hotkeys page and
// gives the model the stored form of what it recorded. While an editor is
// open, detected hotkeys are ignored. A row whose combination another
// program holds is shown as taken.
class CHotkeysDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CHotkeysDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Whether the row's combination is one the X server refused to grab.
    static bool isTaken(const QModelIndex &index);

public slots:
    void commitAndCloseEditor();

signals:
    void error();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

#endif // CHOTKEYSDELEGATE_H
