#include "cimageloader.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThread>

#include "core/cgivenupthreads.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "shared/cpicturereader.h"

namespace {
const char *const RefusedProperty = "zirkoRefused";
} // namespace

CImageLoader::CImageLoader(QObject *parent)
    : QObject(parent)
    , mManager(nullptr)
    , mpDecoderThread(new QThread(this))
    , mpReader(new CPictureReader)
{
    readSettings();
    // A large picture takes a while to decode: never in the windows' thread.
    mpDecoderThread->setObjectName(QStringLiteral("pictures"));
    mpReader->moveToThread(mpDecoderThread);
    connect(mpDecoderThread, &QThread::finished, mpReader, &QObject::deleteLater);
    connect(mpReader, &CPictureReader::decoded, this, &CImageLoader::handleDecoded);
    mpDecoderThread->start();
}

CImageLoader::~CImageLoader()
{
    // A decode under way is not waited for here: the pictures queued behind
    // it are dropped, and the thread is awaited before the application goes.
    mpReader->disconnect(this);
    mpReader->stop();
    mpDecoderThread->quit();
    CGivenUpThreads::giveUp(mpDecoderThread);
}

void CImageLoader::appendUrls(const QUrlMap &urls)
{
    for (auto it = urls.constBegin(); it != urls.constEnd(); ++it) {
        if (!it.key().isEmpty() && !it.value().isEmpty())
            mQueue.insert(it.key(), it.value());
    }
    startNext();
}

void CImageLoader::readSettings()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("TeamRoom"));
    const int count = settings.value(QStringLiteral("maxConnectionsCount")).toInt();
    settings.endGroup();
    mMaxConnectionsCount = count < 1 ? 6 : count;
    qDebug() << Z_FUNC << ": mMaxConnectionsCount =" << mMaxConnectionsCount;

    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    bool ok = false;
    const qint64 size = settings.value(QStringLiteral("maxPictureSize"), DefaultMaxPictureSize).toLongLong(&ok);
    if (!ok || size <= 0) {
        qWarning() << Z_FUNC << ": maxPictureSize is not a positive number; using" << DefaultMaxPictureSize;
        mMaxPictureSize = DefaultMaxPictureSize;
    } else {
        mMaxPictureSize = size;
    }
    qDebug() << Z_FUNC << ": mMaxPictureSize =" << mMaxPictureSize;
}

void CImageLoader::startNext()
{
    while (mActiveCount < mMaxConnectionsCount && !mQueue.isEmpty()) {
        const auto first = mQueue.begin();
        const QString id = first.key();
        QUrl url = QUrl::fromUserInput(first.value().toString());
        mQueue.erase(first);
        if (url.toString().contains(QLatin1Char('%')))
            url = QUrl(QUrl::fromPercentEncoding(url.toString().toLatin1()));
        // Records come from the server: only web pictures are fetched, never
        // local files or other schemes.
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            qWarning() << Z_FUNC << ": at [1] not fetched, scheme" << scheme << "id =" << id;
            continue;
        }
        QNetworkRequest request(url);
        // The bound counts the bytes as they come: a compressed answer
        // could unpack far beyond it in one read.
        request.setRawHeader("Accept-Encoding", "identity");
        if (!mManager) {
            // Made with the first picture: the toolkit's network manager
            // watches the network's state with timers of its own, which
            // would wake the program for as long as it runs.
            mManager = new QNetworkAccessManager(this);
            connect(mManager, &QNetworkAccessManager::finished, this, &CImageLoader::handleFinished);
        }
        QNetworkReply *reply = mManager->get(request);
        reply->setObjectName(id);
        // The body is taken out of the reply as it comes (which holds no
        // more than ReadChunk itself) and counted against the bound.
        reply->setReadBufferSize(ReadChunk);
        mBodies.insert(reply, QByteArray());
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { refuseOversized(reply); });
        connect(reply, &QIODevice::readyRead, this, [this, reply] {
            if (!reply->property(RefusedProperty).toBool())
                mBodies[reply] += reply->read(qMax<qint64>(0, mMaxPictureSize + 1 - mBodies.value(reply).size()));
            refuseOversized(reply);
        });
        ++mActiveCount;
        return;
    }
}

void CImageLoader::handleFinished(QNetworkReply *reply)
{
    if (!reply) {
        qDebug() << Z_FUNC << ": reply is null!";
        return;
    }
    const QString id = reply->objectName();
    reply->deleteLater();
    mActiveCount = qMax(0, mActiveCount - 1);
    if (id.isEmpty()) {
        qDebug() << Z_FUNC << ": id is empty";
    } else if (!reply->property(RefusedProperty).toBool() && !refuseOversized(reply)) {
        // The error state is not looked at: an error page fails to decode.
        const QByteArray body = mBodies.take(reply) + reply->readAll();
        const QUrl url = reply->url();
        const QSize shown = ModelItem::shownSize(id);
        CPictureReader *reader = mpReader;
        QMetaObject::invokeMethod(
            mpReader, [reader, body, id, url, shown] { reader->decode(body, id, url, shown); },
            Qt::QueuedConnection);
    }
    mBodies.remove(reply);
    startNext();
}

bool CImageLoader::refuseOversized(QNetworkReply *reply)
{
    if (reply->property(RefusedProperty).toBool())
        return true;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 declared = length.isValid() ? length.toLongLong() : -1;
    const qint64 taken = mBodies.value(reply).size() + reply->bytesAvailable();
    if (declared <= mMaxPictureSize && taken <= mMaxPictureSize)
        return false;
    reply->setProperty(RefusedProperty, true);
    mBodies.remove(reply);
    qWarning().noquote() << Z_FUNC << ": picture refused, id =" << reply->objectName()
                         << "url =" << reply->url().toString() << ": the answer is larger than" << mMaxPictureSize
                         << "bytes";
    // Finishes the reply: handleFinished() sees the mark and decodes nothing.
    reply->abort();
    return true;
}

void CImageLoader::handleDecoded(const QImage &image, const QString &id, const QUrl &url, const QString &refusal)
{
    if (image.isNull()) {
        qWarning().noquote() << Z_FUNC << ": picture refused, id =" << id << "url =" << url.toString() << ":" << refusal;
        return;
    }
    qDebug().noquote() << Z_FUNC << ": picture taken, id =" << id << "size =" << image.width() << "x" << image.height();
    emit imageAvailable(image, id);
}

void CImageLoader::handleError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error);
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    mActiveCount = qMax(0, mActiveCount - 1);
    if (reply) {
        qDebug() << Z_FUNC << ": network error: " << reply->errorString() << " url =" << reply->url();
        reply->deleteLater();
    }
    startNext();
}

void CImageLoader::handleSslErrors(const QList<QSslError> &errors)
{
    for (const QSslError &error : errors)
        qDebug() << Z_FUNC << ":" << error.errorString();
}
