#ifndef CCACHEMODEL_H
#define CCACHEMODEL_H

#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QList>
#include <QStringList>

// One row of CCacheModel: a company's cache files.
struct CCacheModelItem
{
    int count = 0;
    QString company;
    int checkState = Qt::Checked;
    QStringList files;
};

// The requests waiting in the offline cache, counted per company from the
// cache files' headers: column 0 the company with a check box (every row
// starts checked), column 1 the count. Rows are rebuilt at each read and
// whenever the watched cache folder changes. removeSelectedCache() deletes
// the files of the checked companies.
class CCacheModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CCacheModel(QObject *parent = nullptr);
    ~CCacheModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The cache files over all companies at the last read.
    int cacheSize() const;

signals:
    void cacheSizeChanged(int size);

public slots:
    // An empty path reads the cache folder; nobody signed in reads nothing.
    void readCache(const QString &path);
    void readCache();
    void removeSelectedCache();

private:
    QList<CCacheModelItem> m_items;
    QFileSystemWatcher *m_watcher;
};

#endif // CCACHEMODEL_H
