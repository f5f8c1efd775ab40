#ifndef CHISTORYSEARCHMODEL_H
#define CHISTORYSEARCHMODEL_H

#include <QAbstractListModel>
#include <QList>

#include "teamroom/history/historysearchdata.h"

// The hits of a history search: the partner's name and picture and the
// conversation's start, in the order the search found them.
class CHistorySearchModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CHistorySearchModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The hits keep the search's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The hit's file; empty for an index outside the hits.
    QString fileName(const QModelIndex &index) const;

public slots:
    void setModelData(const QList<HistorySearchData> &hits);
    void setDateTimeFormat(const QString &format);
    void clear();

private:
    QList<HistorySearchData> m_hits;
    QString m_dateTimeFormat;
};

#endif // CHISTORYSEARCHMODEL_H
