#include "chistoryimportthread.h"

#include "core/trace.h"

CHistoryImportThread::CHistoryImportThread(QObject *parent)
    : QThread(parent)
{
}

void CHistoryImportThread::setLocation(const QString &folder)
{
    mLocation = folder;
}

QString CHistoryImportThread::location() const
{
    return mLocation;
}

void CHistoryImportThread::run()
{
    qDebug() << Z_FUNC << ": at [1] import from" << mLocation;
}
