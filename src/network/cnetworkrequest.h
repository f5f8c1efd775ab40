#ifndef CNETWORKREQUEST_H
#define CNETWORKREQUEST_H

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QDataStream;
class QDebug;
class CNetworkRequestPrivate;

// One request to the web API as a value: URL, method, form parameters
// (texts, numbers, booleans, date-times, images, pixmaps), files by form-field
// name, extra HTTP headers, the request id the answer carries back and a size
// in minutes. Copies are deep. A POST travels as the multipart body built
// here; the offline cache stores the data-stream form.
class CNetworkRequest
{
public:
    enum Method {
        Get = 0,
        Post = 1
    };

    CNetworkRequest();
    CNetworkRequest(const QUrl &url, int method);
    CNetworkRequest(const CNetworkRequest &other);
    CNetworkRequest &operator=(const CNetworkRequest &other);
    ~CNetworkRequest();

    void setParameter(const QString &name, const QVariant &value);
    void removeParameter(const QString &name);
    QStringList parameterNames() const;
    QVariant parameter(const QString &name) const;
    QMap<QString, QVariant> parameters() const;

    // A second file under the same field name replaces the first.
    void addFile(const QString &fieldName, const QString &path);
    QMap<QString, QString> files() const;

    void setRawHeader(const QString &name, const QString &value);
    QMap<QString, QString> rawHeaders() const;

    void setUrl(const QUrl &url);
    QUrl url() const;
    void setMethod(int method);
    int method() const;
    void setSize(int minutes);
    int size() const;
    void setRequestId(const QString &id);
    QString requestId() const;
    // A free label for the sender's own use; never sent, never stored.
    void setName(const QString &name);
    QString name() const;
    // The company the request is for, where that is not one of its fields:
    // never sent, not part of the stored form; the offline cache keeps it
    // in its file's header and gives it back with the cached request.
    void setCompany(const QString &company);
    QString company() const;
    // The quality (0-100) its pictures are written at; -1, the default,
    // leaves it to the image writer. Never sent, not stored, not compared.
    void setImageQuality(int quality);
    int imageQuality() const;

    // A file part must be a regular file no larger than the setting
    // "Advanced/Connection/maxFilePartSize" (bytes; 64 MiB when not set).
    static const qint64 DefaultMaxFileSize = 64 * 1024 * 1024;
    static qint64 maxFileSize();
    static bool isSendableFile(const QString &path, QString *why = nullptr);

    // No parameter and no file.
    bool isEmpty() const;
    void clear();

    // The multipart/form-data body: one part per parameter in name order, then
    // one per file. The boundary is normally boundary(); when some part's own
    // bytes hold that text (a window title can hold anything), a fresh random
    // boundary is used instead so that no value can end its part early. The
    // boundary actually used is stored in *usedBoundary; announce that one in
    // the Content-Type header (see contentType()).
    QByteArray multipartBody(QByteArray *usedBoundary = nullptr) const;
    static QByteArray boundary();
    // multipart/form-data; boundary="<boundary>"
    static QByteArray contentType(const QByteArray &boundary);

    // Parameters (value by value), URL, files, name, request id, size and
    // method; the extra headers are not compared.
    bool operator==(const CNetworkRequest &other) const;
    bool operator!=(const CNetworkRequest &other) const { return !(*this == other); }

private:
    CNetworkRequestPrivate *d_ptr;
    Q_DECLARE_PRIVATE(CNetworkRequest)

    friend QDebug operator<<(QDebug debug, const CNetworkRequest &request);
};

Q_DECLARE_METATYPE(CNetworkRequest)

// One line per item; passwords, the session id and the password of a
// "password:" permission show as one "*" per character, and the URL loses its
// query (a GET carries the session id there).
QDebug operator<<(QDebug debug, const CNetworkRequest &request);

// Parameters, size, URL, files, request id and method; name and extra headers
// are not stored. Reading merges into the target, and only when the whole
// record could be read.
QDataStream &operator<<(QDataStream &stream, const CNetworkRequest &request);
QDataStream &operator>>(QDataStream &stream, CNetworkRequest &request);

#endif // CNETWORKREQUEST_H
