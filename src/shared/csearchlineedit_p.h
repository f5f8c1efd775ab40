#ifndef CSEARCHLINEEDIT_P_H
#define CSEARCHLINEEDIT_P_H

#include "shared/csearchlineedit.h"

#include <QPointer>
#include <QSortFilterProxyModel>

class CSearchLineEditPrivate
{
    Q_DECLARE_PUBLIC(CSearchLineEdit)
public:
    explicit CSearchLineEditPrivate(CSearchLineEdit *edit);

    bool isFilterActive() const;
    void showPlaceholder();
    void connectModel(bool on);

    void _q_handleRowsInserted(const QModelIndex &parent, int first, int last);
    void _q_checkState();
    void _q_handleTextChanged(const QString &text);

    CSearchLineEdit *q_ptr;
    QString savedStyleSheet;
    QPointer<QSortFilterProxyModel> model;
};

#endif // CSEARCHLINEEDIT_P_H
