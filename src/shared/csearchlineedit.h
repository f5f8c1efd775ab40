#ifndef CSEARCHLINEEDIT_H
#define CSEARCHLINEEDIT_H

#include "shared/cclearlineedit.h"

class CSearchLineEditPrivate;
class QSortFilterProxyModel;

// The "Quick search" field over a list: what the user types becomes the
// fixed-string filter of the bound proxy model. While empty and unfocused it
// shows "Quick search" in italics in the palette's Dark colour (as real
// text, which never reaches the filter). It is disabled while the bound
// model has no rows and no filter is typed.
class CSearchLineEdit : public CClearLineEdit
{
    Q_OBJECT
public:
    explicit CSearchLineEdit(QWidget *parent = nullptr);
    ~CSearchLineEdit() override;

    QSortFilterProxyModel *model() const;

public slots:
    // A null model unbinds.
    void setModel(QSortFilterProxyModel *model);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Q_DECLARE_PRIVATE(CSearchLineEdit)
    QScopedPointer<CSearchLineEditPrivate> d_ptr;
    Q_PRIVATE_SLOT(d_func(), void _q_handleRowsInserted(const QModelIndex &, int, int))
    Q_PRIVATE_SLOT(d_func(), void _q_checkState())
    Q_PRIVATE_SLOT(d_func(), void _q_handleTextChanged(const QString &))
};

#endif // CSEARCHLINEEDIT_H
