#include "cshorturl.h"

#include "core/trace.h"

#include <QUrl>

CShortUrl::CShortUrl(QObject *parent)
    : QObject(parent)
{
}

QString CShortUrl::serviceHost()
{
    return QStringLiteral("zrk.example.com");
}

void CShortUrl::createShortUrl(const QString &longUrl)
{
    // Host only: the path and query may carry what the user would not log.
    qDebug() << Z_FUNC << ": at [1] short link requested for host" << QUrl(longUrl).host();
}
