#ifndef CMEMO_H
#define CMEMO_H

#include <QDateTime>
#include <QDebug>
#include <QString>

// One previous memo of the older client: the memo text, the task it was
// written for, a third text the older client kept beside them, and when it
// was written. A memo whose three texts are empty is null.
class CMemo
{
public:
    CMemo() = default;
    CMemo(const QString &memo, const QString &comment, const QString &taskId, const QDateTime &time);
    CMemo(const QString &memo, const QString &taskId, const QDateTime &time);
    CMemo(qint64 secondsSinceEpoch, const QString &memo, const QString &comment, const QString &taskId);

    QString taskId() const;
    QString memo() const;
    QString comment() const;
    QDateTime time() const;
    bool isNull() const;

private:
    QString mTaskId;
    QString mMemo;
    QString mComment;
    QDateTime mTime;
};

QDebug operator<<(QDebug debug, const CMemo &memo);

#endif // CMEMO_H
