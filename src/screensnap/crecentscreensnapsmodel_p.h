#ifndef CRECENTSCREENSNAPSMODEL_P_H
#define CRECENTSCREENSNAPSMODEL_P_H

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVector>

#include "screensnap/crecentscreensnapsmodel.h"

class QDataStream;

class CRecentScreensnapsModelPrivate
{
    Q_DECLARE_PUBLIC(CRecentScreensnapsModel)

public:
    struct ItemType
    {
        QPixmap pixmap;
        QString title;
        QString description;
        QString teamId;
        QString shortUrl;
        QString localPath;
        QString pixmapPath;
        // Built from createdOnBytes when first asked for: a local time costs
        // a time zone look-up, which the rows never shown need not pay.
        mutable QDateTime createdOn;
        // The creation time as the index holds it (Julian day, milliseconds
        // of the day, kind), while createdOn is not built from it yet.
        char createdOnBytes[9] = {};
        // createdOnBytes holds the index's form of the time.
        bool createdOnHeld = false;
        // createdOn is still to be built from createdOnBytes.
        mutable bool createdOnPending = false;
        int checkState = Qt::Unchecked;
        quint64 id = 0;

        bool operator==(const ItemType &other) const { return id == other.id; }
    };

    explicit CRecentScreensnapsModelPrivate(CRecentScreensnapsModel *owner);

    bool isUsable(const QModelIndex &index) const;
    // A text field of the entry; empty for an unusable index.
    QString field(const QModelIndex &index, QString ItemType::*member) const;
    // Loads the signed-in user's list when another user's is held.
    void followUser();
    int rowOf(quint64 id) const;
    quint64 append(ItemType item);

    void createPath();
    void readMaxId();
    void readScereensnaps();
    bool writeToDisk();
    void savePixmap(ItemType &item);
    // Copies the index that failed to read to a free "screensnaps.rc.damaged"
    // name; false when it could not be kept.
    bool setDamagedIndexAside(const QString &path);
    QString toolTip(const ItemType &item) const;
    // The entry's creation time, built from the index's bytes on first use.
    static const QDateTime &createdOn(const ItemType &item);

    // One entry in the field order of the index file; false and the
    // stream's status set when it is cut or damaged.
    static bool readItem(QDataStream &in, ItemType *item);
    static void writeItem(QDataStream &out, const ItemType &item);

    CRecentScreensnapsModel *q_ptr;
    QVector<ItemType> items;
    QList<ItemType> selection;
    bool changed = false;
    // The last load met bytes that were no whole entry.
    bool damaged = false;
    quint64 maxId = 0;
    // The user whose list is held: another user's entries never go into
    // this user's index.
    QString listUser;
};

#endif // CRECENTSCREENSNAPSMODEL_P_H
