#include "crecentpreviewloader.h"
#include "crecentpreviewloader_p.h"

#include "core/cgivenupthreads.h"
#include "core/trace.h"
#include "screensnap/crecentscreensnapsmodel.h"

#include <QThread>

void CRecentPreviewReader::setNewest(int request)
{
    mNewest.storeRelease(request);
}

void CRecentPreviewReader::stop()
{
    mStopped.storeRelease(1);
}

bool CRecentPreviewReader::isWanted(int request) const
{
    return !mStopped.loadAcquire() && request == mNewest.loadAcquire();
}

void CRecentPreviewReader::read(const QString &path, const QSize &size, int request)
{
    if (!isWanted(request)) {
        qDebug() << Z_FUNC << ": at [1] preview request" << request << "passed over";
        return;
    }
    QImage preview = CRecentScreensnapsModel::readPicture(path);
    // Neither scaled nor answered once a later row or the end has come.
    if (!isWanted(request)) {
        qDebug() << Z_FUNC << ": at [2] preview request" << request << "read, no longer wanted";
        return;
    }
    if (!preview.isNull())
        preview = preview.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    emit loaded(preview, request);
}

CRecentPreviewLoader::CRecentPreviewLoader(QObject *parent)
    : QObject(parent)
    , mpThread(new QThread)
    , mpReader(new CRecentPreviewReader)
{
    mpThread->setObjectName(QStringLiteral("previews"));
    mpReader->moveToThread(mpThread);
    // The reader goes with its thread, wherever that thread ends.
    connect(mpThread, &QThread::finished, mpReader, &QObject::deleteLater);
    connect(mpReader, &CRecentPreviewReader::loaded, this, &CRecentPreviewLoader::deliver);
    mpThread->start();
}

// A decode under way is bounded by the picture limits but may take a while:
// the thread is told to stop and given up, never waited for here.
CRecentPreviewLoader::~CRecentPreviewLoader()
{
    disconnect(mpReader, nullptr, this, nullptr);
    mpReader->stop();
    // Through the reader's queue, behind the reads asked for, which find the
    // stop and end at once: a quit posted there is seen even when the
    // thread's loop has not begun yet.
    QMetaObject::invokeMethod(
        mpReader, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    CGivenUpThreads::giveUp(mpThread);
}

void CRecentPreviewLoader::load(const QString &path, const QSize &size)
{
    const int request = ++mRequest;
    mpReader->setNewest(request);
    CRecentPreviewReader *reader = mpReader;
    QMetaObject::invokeMethod(
        reader, [reader, path, size, request] { reader->read(path, size, request); }, Qt::QueuedConnection);
}

void CRecentPreviewLoader::deliver(const QImage &preview, int request)
{
    // A later row was made current meanwhile.
    if (request == mRequest)
        emit loaded(preview);
}
