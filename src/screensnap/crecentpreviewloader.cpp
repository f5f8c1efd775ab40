#include "crecentpreviewloader.h"

#include "screensnap/crecentscreensnapsmodel.h"

CRecentPreviewLoader::CRecentPreviewLoader(QObject *parent)
    : QObject(parent)
    , mpWorker(new QObject)
{
    mThread.setObjectName(QStringLiteral("previews"));
    mpWorker->moveToThread(&mThread);
    mThread.start();
}

// A read under way is bounded by the picture limits; its answer to this
// object is dropped with it.
CRecentPreviewLoader::~CRecentPreviewLoader()
{
    mThread.quit();
    mThread.wait();
    delete mpWorker;
}

void CRecentPreviewLoader::load(const QString &path, const QSize &size)
{
    const int request = ++mRequest;
    QMetaObject::invokeMethod(
        mpWorker,
        [this, path, size, request] {
            QImage preview = CRecentScreensnapsModel::readPicture(path);
            if (!preview.isNull())
                preview = preview.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QMetaObject::invokeMethod(this, [this, preview, request] { deliver(preview, request); },
                                      Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void CRecentPreviewLoader::deliver(const QImage &preview, int request)
{
    // A later row was made current meanwhile.
    if (request == mRequest)
        emit loaded(preview);
}
