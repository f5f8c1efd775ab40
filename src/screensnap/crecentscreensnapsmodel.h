#ifndef CRECENTSCREENSNAPSMODEL_H
#define CRECENTSCREENSNAPSMODEL_H

#include <QAbstractListModel>
#include <QPixmap>
#include <QScopedPointer>

#include "core/cpicturefile.h"
#include "screensnap/cpermissions.h"

class CRecentScreensnapsModelPrivate;

// The signed-in user's recent screensnaps: every picture saved from or sent
// for upload by a drawing window. Each entry keeps a PNG copy in the user's
// folder under the screensnaps cache, and the list lives in the index file
// "screensnaps.rc" beside the copies (a data stream of version 11: the last
// id given, then the entries to the end of the file).
//
// Columns: 0 the check box, 1 the creation time, 2 the title, 3 the team.
// Only submit() writes, and only once something changed; the index is
// replaced whole through a temporary file. A damaged index keeps its whole
// entries and is set aside as "screensnaps.rc.damaged" before the next write.
// GUI thread only.
class CRecentScreensnapsModel : public QAbstractListModel
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(CRecentScreensnapsModel)

public:
    explicit CRecentScreensnapsModel(QObject *parent = nullptr);
    ~CRecentScreensnapsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The PNG copy, read anew; null when it is missing, unreadable or
    // refused (see readPicture()).
    QPixmap pixmap(const QModelIndex &index) const;
    QString title(const QModelIndex &index) const;
    QString description(const QModelIndex &index) const;
    QString teamId(const QModelIndex &index) const;
    QString shortUrl(const QModelIndex &index) const;
    QString localPath(const QModelIndex &index) const;
    // The PNG copy's path, as stored; empty for an unusable index.
    QString pixmapPath(const QModelIndex &index) const;
    quint64 id(const QModelIndex &index) const;
    bool isNotUploaded(const QModelIndex &index) const;
    bool hasIndexFile() const;
    QModelIndexList selectedItems() const;

    // The user's folder and its index file; empty when the user id cannot
    // name a folder.
    static QString folderPath();
    static QString indexFilePath();
    // Whether path, as stored, names one file on disk: it survives the
    // conversion to the file system's bytes and back and holds no NUL. A
    // path read from the index may not (an unpaired UTF-16 half, say), and
    // must then be neither read from nor removed.
    static bool isUsablePath(const QString &path);
    // The most a picture copy may be: a desktop of 8192 x 8192 pixels, or
    // one side of 16384, as the copies are written (without compression).
    static const CPictureFile::Limits &pictureLimits();
    // A picture copy as the index names it, read from a regular file within
    // pictureLimits(); a null image, with a log line, when it can't be.
    // Any thread may read.
    static QImage readPicture(const QString &path);

public slots:
    bool submit() override;
    quint64 addScreensnap(const QPixmap &pixmap, const QString &title, const QString &description,
                          const QString &teamId);
    // Argument order of CDrawingWindow::pixmapSaved().
    quint64 addScreensnap(const QString &localPath, const QString &teamId, const QString &title,
                          const QString &description, const QPixmap &pixmap);
    void loadScreensnaps();
    void sendUploadRequestForSelectedItems(const CPermissions &permissions, bool removeLocalCopy);
    void setShortUrl(quint64 id, const QString &url);
    void setLocalPath(quint64 id, const QString &path);
    void clearSelection();

signals:
    void uploadRequest(const QModelIndexList &indexes, const CPermissions &permissions, bool removeLocalCopy);
    void checkStateChanged(const QModelIndex &index, Qt::CheckState state);
    void selectionCleared();

private:
    QScopedPointer<CRecentScreensnapsModelPrivate> d_ptr;
};

#endif // CRECENTSCREENSNAPSMODEL_H
