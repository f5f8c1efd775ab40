#ifndef CPREVIOUSMEMOSMODEL_H
#define CPREVIOUSMEMOSMODEL_H

#include <QDateTime>
#include <QObject>
#include <QVector>

// The user's previous memos, oldest first, kept in a per-user XML file in
// the tasks cache folder. This is the part the older client's import needs:
// build the list in memory and write it out.
class CPreviousMemosModel : public QObject
{
    Q_OBJECT
public:
    struct CMemoData
    {
        QString text;
        QString taskId;
        QString taskCode;
        QString taskDescription;
        QDateTime timestamp;
    };

    explicit CPreviousMemosModel(QObject *parent = nullptr);

    int count() const;
    static QString fileName();

public slots:
    void appendMemo(const QString &memo, const QString &taskId, const QDateTime &time);
    void clear();
    void sync();

private:
    QVector<CMemoData> mMemos;
    int mMaximumSize = 10;
};

#endif // CPREVIOUSMEMOSMODEL_H
