#ifndef CIMAGELOADER_H
#define CIMAGELOADER_H

#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSslError>

#include "teamroom/modelitem.h"

class QNetworkAccessManager;

// Downloads the roster's pictures and hands each decoded one out under the
// picture id it was queued with. At most TeamRoom/maxConnectionsCount
// downloads (6 when below 1) run at once; one id is queued once, a newer URL
// replacing the older. Only http and https URLs are fetched.
class CImageLoader : public QObject
{
    Q_OBJECT
public:
    explicit CImageLoader(QObject *parent = nullptr);
    ~CImageLoader() override;

    int maxConnectionsCount() const { return mMaxConnectionsCount; }
    int activeCount() const { return mActiveCount; }

signals:
    void imageAvailable(const QImage &image, const QString &id);

public slots:
    void appendUrls(const QUrlMap &urls);
    void readSettings();
    void handleFinished(QNetworkReply *reply);
    void handleError(QNetworkReply::NetworkError error);
    void handleSslErrors(const QList<QSslError> &errors);

private:
    void startNext();

    QNetworkAccessManager *mManager;
    QHash<QString, QUrl> mQueue;
    int mActiveCount = 0;
    int mMaxConnectionsCount = 6;
};

#endif // CIMAGELOADER_H
