#ifndef CCACHEMODEL_H
#define CCACHEMODEL_H

#include <QAbstractListModel>
#include <QStringList>

// The snapshots waiting in the offline cache, counted from the cache files'
// headers.
//
// Stand-in: counts the readable cache files of the signed-in user and keeps
// their paths; it shows no rows and watches nothing. The offline cache
// upload issue brings the per-company rows, their check boxes and the
// watcher.
class CCacheModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CCacheModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Cached snapshot files over all companies at the last read.
    int cacheSize() const { return mFiles.size(); }

public slots:
    // An empty path reads the cache folder; nobody signed in reads nothing.
    void readCache(const QString &path);
    void readCache();
    // Deletes every file counted at the last read.
    void removeSelectedCache();

signals:
    void cacheSizeChanged(int size);

private:
    QStringList mFiles;
};

#endif // CCACHEMODEL_H
