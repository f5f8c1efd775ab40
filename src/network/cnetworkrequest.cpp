#include "network/cnetworkrequest.h"
#include "network/cnetworkrequest_p.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QRandomGenerator>

#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/trace.h"

namespace {

const QByteArray crlf("\r\n");

// Read afresh for every picture.
QString imageFormatSetting()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    return settings.value(QStringLiteral("imageFormat")).toString();
}

bool isSecretName(const QString &name)
{
    return name.contains(QLatin1String("passw"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("session_id"), Qt::CaseInsensitive) == 0;
}

// A screensnap permission travels as "password:" followed by the password.
QString maskPermission(const QString &text)
{
    static const QLatin1String marker("password:");
    const int at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    const int start = at + marker.size();
    return text.left(start) + CZirko::passwordMask(text.mid(start));
}

} // namespace

// --- private ---------------------------------------------------------------

QList<QByteArray> CNetworkRequestPrivate::parts() const
{
    QList<QByteArray> result;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        const QByteArray part = valuePart(it.key(), it.value());
        if (!part.isEmpty())
            result << part;
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const QByteArray part = filePart(it.key(), it.value());
        if (!part.isEmpty())
            result << part;
    }
    return result;
}

QByteArray CNetworkRequestPrivate::assemble(const QList<QByteArray> &parts, const QByteArray &boundary)
{
    QByteArray body;
    for (const QByteArray &part : parts)
        body += "--" + boundary + crlf + part;
    if (!body.isEmpty())
        body += "--" + boundary + "--";
    return body;
}

QByteArray CNetworkRequestPrivate::chooseBoundary(const QList<QByteArray> &parts)
{
    auto clashes = [&parts](const QByteArray &boundary) {
        for (const QByteArray &part : parts) {
            if (part.contains(boundary))
                return true;
        }
        return false;
    };
    QByteArray boundary = CNetworkRequest::boundary();
    if (clashes(boundary))
        qDebug() << Z_FUNC << ": a part holds the boundary, using a fresh one";
    while (clashes(boundary)) {
        static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        QByteArray suffix(24, '0');
        for (char &c : suffix)
            c = alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))];
        boundary = CNetworkRequest::boundary() + '_' + suffix;
    }
    return boundary;
}

QByteArray CNetworkRequestPrivate::valuePart(const QString &name, const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        return textPart(name, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QMetaType::Int:
        return textPart(name, QString::number(value.toInt()));
    case QMetaType::UInt:
        return textPart(name, QString::number(value.toUInt()));
    case QMetaType::QString:
        return textPart(name, value.toString());
    case QMetaType::QByteArray:
        // Taken as a C string: up to the first zero byte.
        return textPart(name, QString::fromUtf8(value.toByteArray().constData()));
    case QMetaType::QDateTime:
        return textPart(name, QString::number(secondsSince1970(value.toDateTime())));
    case QMetaType::QPixmap:
        return formatImage(name, value.value<QPixmap>().toImage());
    case QMetaType::QImage:
        return formatImage(name, value.value<QImage>());
    default:
        qDebug().nospace() << "CNetworkRequestPrivate: unsupported value type (" << value.typeName() << ")";
        return QByteArray();
    }
}

QByteArray CNetworkRequestPrivate::textPart(const QString &name, const QString &text)
{
    return "Content-Disposition: form-data; name=\"" + name.toLatin1() + "\"" + crlf + crlf
        + text.toUtf8() + crlf;
}

QByteArray CNetworkRequestPrivate::binaryPart(const QString &name, const QByteArray &fileName,
                                              const QByteArray &content)
{
    return "Content-Disposition: form-data; name=\"" + name.toLatin1() + "\"; filename=\"" + fileName + "\""
        + crlf + "Content-Type: application/octet-stream" + crlf + crlf + content + crlf;
}

QByteArray CNetworkRequestPrivate::formatImage(const QString &name, const QImage &image)
{
    if (image.isNull()) {
        qDebug().noquote() << "CNetworkRequestPrivate: pixmap with key " + name + " is null";
        return QByteArray();
    }
    const QString format = imageFormatSetting();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    if (!writer.write(image))
        qDebug() << Z_FUNC << ": Can't save image in " << format << writer.errorString();
    buffer.close();
    qDebug() << Z_FUNC << ": buffer size " << buffer.data().size();
    return binaryPart(name, (name + QLatin1Char('.') + format).toLatin1(), buffer.data());
}

QByteArray CNetworkRequestPrivate::filePart(const QString &name, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug().noquote() << "CNetworkRequestPrivate: file " + path + " not exists";
        return QByteArray();
    }
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "CNetworkRequestPrivate: can't open file " + path + " for read";
        return QByteArray();
    }
    return binaryPart(name, info.fileName().toUtf8(), file.readAll());
}

quint32 CNetworkRequestPrivate::secondsSince1970(const QDateTime &dateTime)
{
    const quint32 invalid = 4294967295u;
    if (!dateTime.isValid())
        return invalid;
    const qint64 seconds = dateTime.toSecsSinceEpoch();
    if (seconds < 0 || seconds >= qint64(invalid))
        return invalid;
    return quint32(seconds);
}

// --- public ----------------------------------------------------------------

CNetworkRequest::CNetworkRequest()
    : d_ptr(new CNetworkRequestPrivate)
{
}

CNetworkRequest::CNetworkRequest(const QUrl &url, int method)
    : d_ptr(new CNetworkRequestPrivate)
{
    d_ptr->url = url;
    d_ptr->method = method;
}

CNetworkRequest::CNetworkRequest(const CNetworkRequest &other)
    : d_ptr(new CNetworkRequestPrivate(*other.d_ptr))
{
}

CNetworkRequest &CNetworkRequest::operator=(const CNetworkRequest &other)
{
    if (this != &other)
        *d_ptr = *other.d_ptr;
    return *this;
}

CNetworkRequest::~CNetworkRequest()
{
    delete d_ptr;
}

void CNetworkRequest::setParameter(const QString &name, const QVariant &value)
{
    d_func()->parameters.insert(name, value);
}

void CNetworkRequest::removeParameter(const QString &name)
{
    d_func()->parameters.remove(name);
}

QStringList CNetworkRequest::parameterNames() const
{
    return d_func()->parameters.keys();
}

QVariant CNetworkRequest::parameter(const QString &name) const
{
    return d_func()->parameters.value(name);
}

QMap<QString, QVariant> CNetworkRequest::parameters() const
{
    return d_func()->parameters;
}

void CNetworkRequest::addFile(const QString &fieldName, const QString &path)
{
    d_func()->files.insert(fieldName, path);
}

QMap<QString, QString> CNetworkRequest::files() const
{
    return d_func()->files;
}

void CNetworkRequest::setRawHeader(const QString &name, const QString &value)
{
    d_func()->rawHeaders.insert(name, value);
}

QMap<QString, QString> CNetworkRequest::rawHeaders() const
{
    return d_func()->rawHeaders;
}

void CNetworkRequest::setUrl(const QUrl &url)
{
    d_func()->url = url;
}

QUrl CNetworkRequest::url() const
{
    return d_func()->url;
}

void CNetworkRequest::setMethod(int method)
{
    d_func()->method = method;
}

int CNetworkRequest::method() const
{
    return d_func()->method;
}

void CNetworkRequest::setSize(int minutes)
{
    d_func()->size = minutes;
}

int CNetworkRequest::size() const
{
    return d_func()->size;
}

void CNetworkRequest::setRequestId(const QString &id)
{
    d_func()->requestId = id;
}

QString CNetworkRequest::requestId() const
{
    return d_func()->requestId;
}

void CNetworkRequest::setName(const QString &name)
{
    d_func()->name = name;
}

QString CNetworkRequest::name() const
{
    return d_func()->name;
}

bool CNetworkRequest::isEmpty() const
{
    return d_func()->parameters.isEmpty() && d_func()->files.isEmpty();
}

void CNetworkRequest::clear()
{
    *d_ptr = CNetworkRequestPrivate();
}

QByteArray CNetworkRequest::multipartBody(QByteArray *usedBoundary) const
{
    const QList<QByteArray> parts = d_func()->parts();
    const QByteArray boundary = CNetworkRequestPrivate::chooseBoundary(parts);
    if (usedBoundary)
        *usedBoundary = boundary;
    return CNetworkRequestPrivate::assemble(parts, boundary);
}

QByteArray CNetworkRequest::boundary()
{
    return QByteArrayLiteral("----ZIIIRRRRKKKKOOOOOO");
}

QByteArray CNetworkRequest::contentType(const QByteArray &boundary)
{
    return "multipart/form-data; boundary=\"" + boundary + "\"";
}

bool CNetworkRequest::operator==(const CNetworkRequest &other) const
{
    const CNetworkRequestPrivate *a = d_func();
    const CNetworkRequestPrivate *b = other.d_func();
    return a->parameters == b->parameters && a->url == b->url && a->files == b->files && a->name == b->name
        && a->requestId == b->requestId && a->size == b->size && a->method == b->method;
}

QDebug operator<<(QDebug debug, const CNetworkRequest &request)
{
    QDebugStateSaver saver(debug);
    const CNetworkRequestPrivate *d = request.d_func();
    for (auto it = d->parameters.constBegin(); it != d->parameters.constEnd(); ++it) {
        const QVariant &value = it.value();
        debug << '\n';
        if (isSecretName(it.key())) {
            debug << it.key();
            debug.noquote() << CZirko::passwordMask(value.toString());
            debug.quote();
        } else if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
            debug << it.key() << "==" << maskPermission(value.toString());
        } else {
            debug << it.key() << "==" << value;
        }
    }
    if (!d->files.isEmpty()) {
        debug << '\n';
        for (auto it = d->files.constBegin(); it != d->files.constEnd(); ++it)
            debug << it.key() << "==" << it.value();
    }
    debug << '\n' << "Url ==" << d->url.toString(QUrl::RemoveQuery);
    debug << '\n' << "Size in minutes ==" << d->size;
    debug << '\n' << "Request id ==" << d->requestId;
    debug << '\n' << "Method ==";
    switch (d->method) {
    case CNetworkRequest::Get:
        debug << "CNetworkRequest::Get";
        break;
    case CNetworkRequest::Post:
        debug << "CNetworkRequest::Post";
        break;
    default:
        debug << "Unknown request method";
        break;
    }
    return debug;
}

QDataStream &operator<<(QDataStream &stream, const CNetworkRequest &request)
{
    stream << request.parameters() << qint32(request.size()) << request.url() << request.files()
           << request.requestId() << qint32(request.method());
    return stream;
}

QDataStream &operator>>(QDataStream &stream, CNetworkRequest &request)
{
    QMap<QString, QVariant> parameters;
    qint32 size = 0;
    QUrl url;
    QMap<QString, QString> files;
    QString requestId;
    qint32 method = CNetworkRequest::Post;
    stream >> parameters >> size >> url >> files >> requestId >> method;
    if (stream.status() != QDataStream::Ok) {
        // A cut or damaged record must not pass for a request.
        qWarning() << Z_FUNC << ": request record is unreadable, status" << stream.status();
        return stream;
    }
    request.setRequestId(requestId);
    request.setMethod(method);
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        request.setParameter(it.key(), it.value());
    request.setSize(size);
    request.setUrl(url);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
        request.addFile(it.key(), it.value());
    return stream;
}
