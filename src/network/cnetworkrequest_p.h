#ifndef CNETWORKREQUEST_P_H
#define CNETWORKREQUEST_P_H

#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "network/cnetworkrequest.h"

// The fields of a request and the building of its multipart parts.
class CNetworkRequestPrivate
{
public:
    QMap<QString, QVariant> parameters;
    QUrl url;
    QMap<QString, QString> files;
    QString name;
    QString requestId;
    qint32 size = 0;
    qint32 method = CNetworkRequest::Post;
    QMap<QString, QString> rawHeaders;

    // Each part without its delimiter line: headers, blank line, content, CR LF.
    QList<QByteArray> parts() const;
    static QByteArray assemble(const QList<QByteArray> &parts, const QByteArray &boundary);
    static QByteArray chooseBoundary(const QList<QByteArray> &parts);

    static QByteArray valuePart(const QString &name, const QVariant &value);
    static QByteArray textPart(const QString &name, const QString &text);
    static QByteArray binaryPart(const QString &name, const QByteArray &fileName, const QByteArray &content);
    static QByteArray formatImage(const QString &name, const QImage &image);
    static QByteArray filePart(const QString &name, const QString &path);
    // Seconds since 1970 in UTC as an unsigned 32-bit number; 4294967295 when
    // invalid or out of that range.
    static quint32 secondsSince1970(const QDateTime &dateTime);
};

#endif // CNETWORKREQUEST_P_H
