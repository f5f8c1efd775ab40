#include "cimageloader.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "core/csettingsv2ro.h"
#include "core/trace.h"

CImageLoader::CImageLoader(QObject *parent)
    : QObject(parent)
    , mManager(new QNetworkAccessManager(this))
{
    readSettings();
    connect(mManager, &QNetworkAccessManager::finished, this, &CImageLoader::handleFinished);
}

CImageLoader::~CImageLoader() = default;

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
        QNetworkReply *reply = mManager->get(QNetworkRequest(url));
        reply->setObjectName(id);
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
    } else {
        const QImage image = QImage::fromData(reply->readAll());
        if (image.isNull())
            qDebug() << Z_FUNC << ": image is null, id =" << id << " url =" << reply->url();
        else
            emit imageAvailable(image, id);
    }
    startNext();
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
