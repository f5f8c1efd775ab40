#ifndef CPREVIOUSMEMOSMODEL_H
#define CPREVIOUSMEMOSMODEL_H

#include <QAbstractListModel>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "network/ctask.h"

class QDataStream;
class QIODevice;

// The user's previous memos, oldest first, each with the task it was written
// for, as the memo dialog offers them. The list survives in a per-user XML
// file in the tasks cache folder: loadPreviousMemos() adds the file's records,
// sync() (also run at destruction) writes the list back unless it is empty.
// At most maximumSize() memos are kept (the newest); equal memos (same text,
// same task id) are kept once; blank memos are ignored.
class CPreviousMemosModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // One stored memo; equal when text and task id are equal.
    class CMemoData
    {
    public:
        // Empty texts, stamped now.
        CMemoData();
        CMemoData(const QString &text, const QString &taskId, const QString &taskCode, const QDateTime &timestamp);

        bool operator==(const CMemoData &other) const { return text == other.text && taskId == other.taskId; }
        bool operator!=(const CMemoData &other) const { return !(*this == other); }

        QString text;
        QString taskId;
        QString taskCode;
        QString taskDescription;
        QDateTime timestamp;
    };

    // A memo file larger than this is not read.
    static const qint64 MaxFileSize = 4 * 1024 * 1024;

    explicit CPreviousMemosModel(QObject *parent = nullptr);
    ~CPreviousMemosModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the memo after its task's code and description; tool tip: the memo.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return mMemos.size(); }
    int maximumSize() const { return mMaximumSize; }
    QVector<CMemoData> memos() const { return mMemos; }
    int currentIndex() const { return mCurrentIndex; }
    // The memo at row; empty outside the list.
    QString memo(int row) const;
    // The current row's memo, trimmed.
    QString currentMemo() const;
    // The task id at row; empty outside the list.
    QString taskId(int row) const;
    bool isExpired(const CMemoData &data) const;

    static QString fileName();
    // The records of a memo file's text; false when it is not well-formed
    // XML (nothing is given then). Only the last keep records are kept.
    static bool parse(QIODevice *device, int keep, QVector<CMemoData> *records);
    // Registers the type with its stream form, once.
    static void registerMetaType();

public slots:
    void loadPreviousMemos();
    void appendMemo(const QString &memo, const CTask &task);
    void appendMemo(const QString &memo, const QString &taskId, const QDateTime &time);
    // A negative size is refused; otherwise the bound from now on, and the
    // oldest memos beyond it go.
    void setMaximumSize(int size);
    void clear();
    void sync();
    void setCurrentIndex(int row);

private:
    bool contains(const QString &memo, const QString &taskId) const;
    void append(const CMemoData &data);
    // Drops the oldest memos beyond the bound.
    void cut(int size);

    QVector<CMemoData> mMemos;
    int mMaximumSize = 10;
    int mMaximumAge = -1;
    int mCurrentIndex = -1;
};

// Text, timestamp, task id, task code; the description is not streamed.
QDataStream &operator<<(QDataStream &stream, const CPreviousMemosModel::CMemoData &data);
QDataStream &operator>>(QDataStream &stream, CPreviousMemosModel::CMemoData &data);

Q_DECLARE_METATYPE(CPreviousMemosModel::CMemoData)

#endif // CPREVIOUSMEMOSMODEL_H
