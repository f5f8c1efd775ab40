#ifndef CIMAGELOADER_H
#define CIMAGELOADER_H

#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>

#include "teamroom/modelitem.h"

class CPictureReader;
class QNetworkAccessManager;
class QThread;

// Downloads the roster's pictures and hands each decoded one out under the
// picture id it was queued with. At most TeamRoom/maxConnectionsCount
// downloads (6 when below 1) run at once; one id is queued once, a newer URL
// replacing the older. Only http and https URLs are fetched.
//
// A picture host is outside input: an answer is read up to
// Advanced/Connection/maxPictureSize bytes (4 MiB) and no further, and the
// body is decoded in a thread of its own by CPictureReader, which takes
// raster formats of at most 4096 x 4096 only and keeps each picture no
// larger than it is shown (ModelItem::shownSize). A refused picture is
// dropped with a log line and nothing is emitted for it.
//
// Its end does not wait for the decoding thread (named "pictures"): the
// reader is told to stop and the thread is given up (CGivenUpThreads).
class CImageLoader : public QObject
{
    Q_OBJECT
public:
    explicit CImageLoader(QObject *parent = nullptr);
    ~CImageLoader() override;

    int maxConnectionsCount() const { return mMaxConnectionsCount; }
    int activeCount() const { return mActiveCount; }
    qint64 maxPictureSize() const { return mMaxPictureSize; }
    static const qint64 DefaultMaxPictureSize = 4 * 1024 * 1024;

signals:
    void imageAvailable(const QImage &image, const QString &id);

public slots:
    void appendUrls(const QUrlMap &urls);
    void readSettings();
    void handleFinished(QNetworkReply *reply);
    void handleError(QNetworkReply::NetworkError error);
    void handleSslErrors(const QList<QSslError> &errors);

private slots:
    void handleDecoded(const QImage &image, const QString &id, const QUrl &url, const QString &refusal);

private:
    void startNext();
    // Ends a download that went past the bound; true when it did.
    bool refuseOversized(QNetworkReply *reply);

    // Made when the first picture is fetched.
    QNetworkAccessManager *mManager;
    QHash<QString, QUrl> mQueue;
    int mActiveCount = 0;
    int mMaxConnectionsCount = 6;
    qint64 mMaxPictureSize = DefaultMaxPictureSize;
    // What each running download has read so far.
    QHash<QNetworkReply *, QByteArray> mBodies;
    static const qint64 ReadChunk = 64 * 1024;
    // A child of ours until it is given up.
    QThread *mpDecoderThread;
    // Lives in that thread and goes with it.
    CPictureReader *mpReader;
};

#endif // CIMAGELOADER_H
