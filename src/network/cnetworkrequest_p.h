#ifndef CNETWORKREQUEST_P_H
#define CNETWORKREQUEST_P_H

#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <vector>

#include "network/cnetworkrequest.h"

// The fields of a request and the building of its multipart parts.
class CNetworkRequestPrivate
{
public:
    QMap<QString, QVariant> parameters;
    QUrl url;
    QMap<QString, QString> files;
    QString name;
    QString company;
    QString requestId;
    qint32 size = 0;
    qint32 method = CNetworkRequest::Post;
    int imageQuality = -1;
    QMap<QString, QString> rawHeaders;

    // One part of the body without its delimiter line: the header lines up to
    // the blank line, then the content (or the open file that holds it), then
    // CR LF.
    struct Part
    {
        QByteArray head;
        QByteArray content;
        std::unique_ptr<QFile> file;
    };

    // Parts in name order, then files; values and files that yield nothing
    // are left out (with their log lines).
    std::vector<Part> parts() const;

    // A picture is written at imageQuality (-1: the writer's default).
    static bool valuePart(const QString &name, const QVariant &value, int imageQuality, Part &part);
    // The name as it may stand between the quotes of Content-Disposition:
    // without double quotes, CR and LF.
    static QByteArray headerWord(const QByteArray &word);
    static Part textPart(const QString &name, const QString &text);
    // The same with the text already in UTF-8, kept as it is (shared).
    static Part utf8Part(const QString &name, const QByteArray &utf8);
    static QByteArray binaryHead(const QString &name, const QByteArray &fileName);
    static bool formatImage(const QString &name, const QImage &image, int quality, Part &part);
    static bool filePart(const QString &name, const QString &path, Part &part);
    // Seconds since 1970 in UTC as an unsigned 32-bit number; 4294967295 when
    // invalid or out of that range.
    static quint32 secondsSince1970(const QDateTime &dateTime);
};

#endif // CNETWORKREQUEST_P_H
