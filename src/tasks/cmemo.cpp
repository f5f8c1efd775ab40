#include "cmemo.h"

CMemo::CMemo(const QString &memo, const QString &comment, const QString &taskId, const QDateTime &time)
    : mTaskId(taskId)
    , mMemo(memo)
    , mComment(comment)
    , mTime(time)
{
}

CMemo::CMemo(const QString &memo, const QString &taskId, const QDateTime &time)
    : CMemo(memo, QString(), taskId, time)
{
}

CMemo::CMemo(qint64 secondsSinceEpoch, const QString &memo, const QString &comment, const QString &taskId)
    : CMemo(memo, comment, taskId, QDateTime::fromSecsSinceEpoch(secondsSinceEpoch))
{
}

QString CMemo::taskId() const
{
    return mTaskId;
}

QString CMemo::memo() const
{
    return mMemo;
}

QString CMemo::comment() const
{
    return mComment;
}

QDateTime CMemo::time() const
{
    return mTime;
}

bool CMemo::isNull() const
{
    return mTaskId.isEmpty() && mMemo.isEmpty() && mComment.isEmpty();
}

QDebug operator<<(QDebug debug, const CMemo &memo)
{
    debug << "CMemo ( " << memo.comment() << memo.time() << memo.taskId() << memo.memo();
    return debug;
}
