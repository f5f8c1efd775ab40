#ifndef CTIMEMODEL_H
#define CTIMEMODEL_H

#include <QAbstractListModel>
#include <QString>
#include <QVector>

// The interval choices of the reminder settings, one column: each row is a
// count of minutes or hours with its word ("15 minutes", "1 hour"); a
// negative count is the choice "never", worth 0 ms. Rows equal in word,
// count and kind are kept once.
class CTimeModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum ItemType { Minute = 0, Hour = 1 };
    Q_ENUM(ItemType)

    explicit CTimeModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row's duration in milliseconds; 0 for "never" and invalid indexes.
    int value(const QModelIndex &index) const;
    // The first row lasting that long; invalid when none does.
    QModelIndex indexOfValue(int milliseconds) const;

public slots:
    void addValue(int value, const QString &word, CTimeModel::ItemType type, const QString &prefix = QString());
    void addMinute(int value, const QString &word, const QString &prefix);
    void addMinute(int value, const QString &word);
    void addMinute(int value);
    void addMinutes(const QVector<int> &values);
    void addHour(int value, const QString &word);
    void addHour(int value);
    void addHours(const QVector<int> &values);
    void clear();

private:
    struct Item
    {
        QString word;
        int value;
        ItemType type;
        QString prefix;
    };
    static int milliseconds(const Item &item);

    QVector<Item> mItems;
};

#endif // CTIMEMODEL_H
