#ifndef CJIDMODEL_H
#define CJIDMODEL_H

#include <QAbstractListModel>
#include <QPixmap>
#include <QSize>
#include <QStringList>

class QFileSystemWatcher;

// The chat partners with stored history: one row per partner folder of the
// user's history that holds a conversation file, kept current by watching
// the history folder and every partner folder that is still empty.
//
// Also the process-wide table of display names by jid that the roster
// fills, and the name and picture look-ups every history view uses.
class CJidModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum { JidRole = 55 };

    explicit CJidModel(QObject *parent = nullptr);
    ~CJidModel() override;

    QModelIndex index(int row, int column = 0, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The row of a jid; -1 when it is not listed.
    int rowOf(const QString &jid) const;
    // Whether a folder name may name a listed partner.
    static bool isPartnerFolderName(const QString &name);

    static void setUserName(const QString &jid, const QString &name);
    // The stored name of jid; the jid itself when none or an empty one.
    static QString userName(const QString &jid);
    // The cached portrait of the jid's user, else the default picture,
    // scaled into size with its aspect ratio kept.
    static QPixmap userAvatar(const QString &jid, const QSize &size);

public slots:
    void loadJids();
    void handleDirrectoryChanged(const QString &path);

private:
    void updateJids(bool notify);

    QStringList jids;
    QFileSystemWatcher *m_watcher;
};

#endif // CJIDMODEL_H
