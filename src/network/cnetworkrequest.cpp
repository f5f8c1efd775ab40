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

#include <cstring>
#include <limits>
#include <new>

#include "core/csettingsv2ro.h"
#include "core/cstoredvariant.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cmultipartbody.h"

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

// ASCII without a zero byte: what UTF-8 decoding and encoding give back
// unchanged.
bool isPlainAscii(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const size_t size = size_t(bytes.size());
    if (std::memchr(data, 0, size))
        return false;
    // No early exit, so that the compiler takes many bytes at a time.
    unsigned char high = 0;
    for (size_t i = 0; i < size; ++i)
        high |= static_cast<unsigned char>(data[i]);
    return high < 0x80;
}

} // namespace

// --- private ---------------------------------------------------------------

std::vector<CNetworkRequestPrivate::Part> CNetworkRequestPrivate::parts() const
{
    std::vector<Part> result;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        Part part;
        if (valuePart(it.key(), it.value(), imageQuality, part))
            result.push_back(std::move(part));
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        Part part;
        if (filePart(it.key(), it.value(), part))
            result.push_back(std::move(part));
    }
    return result;
}

bool CNetworkRequestPrivate::valuePart(const QString &name, const QVariant &value, int imageQuality, Part &part)
{
    switch (value.userType()) {
    case QMetaType::Bool:
        part = textPart(name, value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
        part = textPart(name, QString::number(value.toInt()));
        return true;
    case QMetaType::UInt:
        part = textPart(name, QString::number(value.toUInt()));
        return true;
    case QMetaType::QString:
        part = textPart(name, value.toString());
        return true;
    case QMetaType::QByteArray: {
        // Taken as a C string: up to the first zero byte, as UTF-8. Bytes
        // that this leaves as they are go without copies (a filler of many
        // kilobytes).
        // The size bounds the read: bytes made with fromRawData() need not
        // end in a zero.
        const QByteArray bytes = value.toByteArray();
        const int length = int(qstrnlen(bytes.constData(), uint(bytes.size())));
        part = utf8Part(name, isPlainAscii(bytes) ? bytes : QString::fromUtf8(bytes.constData(), length).toUtf8());
        return true;
    }
    case QMetaType::QDateTime:
        part = textPart(name, QString::number(secondsSince1970(value.toDateTime())));
        return true;
    case QMetaType::QPixmap:
        return formatImage(name, value.value<QPixmap>().toImage(), imageQuality, part);
    case QMetaType::QImage:
        return formatImage(name, value.value<QImage>(), imageQuality, part);
    default:
        qDebug().nospace() << "CNetworkRequestPrivate: unsupported value type (" << value.typeName() << ")";
        return false;
    }
}

QByteArray CNetworkRequestPrivate::headerWord(const QByteArray &word)
{
    // A quote ends the quoted name early and a line break ends the header:
    // either would let a name write header lines of its own.
    QByteArray clean = word;
    clean.replace('"', QByteArray()).replace('\r', QByteArray()).replace('\n', QByteArray());
    return clean;
}

CNetworkRequestPrivate::Part CNetworkRequestPrivate::textPart(const QString &name, const QString &text)
{
    return utf8Part(name, text.toUtf8());
}

CNetworkRequestPrivate::Part CNetworkRequestPrivate::utf8Part(const QString &name, const QByteArray &utf8)
{
    Part part;
    part.head = "Content-Disposition: form-data; name=\"" + headerWord(name.toLatin1()) + "\"" + crlf + crlf;
    part.content = utf8;
    return part;
}

QByteArray CNetworkRequestPrivate::binaryHead(const QString &name, const QByteArray &fileName)
{
    return "Content-Disposition: form-data; name=\"" + headerWord(name.toLatin1()) + "\"; filename=\""
        + headerWord(fileName) + "\""
        + crlf + "Content-Type: application/octet-stream" + crlf + crlf;
}

bool CNetworkRequestPrivate::formatImage(const QString &name, const QImage &image, int quality, Part &part)
{
    if (image.isNull()) {
        qDebug().noquote() << "CNetworkRequestPrivate: pixmap with key " + name + " is null";
        return false;
    }
    const QString format = imageFormatSetting();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toLatin1());
    writer.setQuality(quality);
    if (!writer.write(image))
        qDebug() << Z_FUNC << ": Can't save image in " << format << writer.errorString();
    buffer.close();
    qDebug() << Z_FUNC << ": buffer size " << buffer.data().size();
    part.head = binaryHead(name, (name + QLatin1Char('.') + format).toLatin1());
    part.content = buffer.data();
    return true;
}

bool CNetworkRequestPrivate::filePart(const QString &name, const QString &path, Part &part)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug().noquote() << "CNetworkRequestPrivate: file " + path + " not exists";
        return false;
    }
    // A device or pipe would be read until memory runs out (a pipe would not
    // even open without a writer), as would a file beyond the size bound:
    // the same rule as for the cached records.
    QString why;
    if (!info.isDir() && !CNetworkRequest::isSendableFile(path, &why)) {
        qWarning().noquote() << "CNetworkRequestPrivate: file part" << name << "refused:" << why;
        return false;
    }
    auto file = std::make_unique<QFile>(path);
    if (info.isDir() || !file->open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file->isSequential()) {
        qDebug().noquote() << "CNetworkRequestPrivate: can't open file " + path + " for read";
        return false;
    }
    part.head = binaryHead(name, info.fileName().toUtf8());
    part.file = std::move(file);
    return true;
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

void CNetworkRequest::setCompany(const QString &company)
{
    d_func()->company = company;
}

QString CNetworkRequest::company() const
{
    return d_func()->company;
}

void CNetworkRequest::setImageQuality(int quality)
{
    d_func()->imageQuality = quality;
}

int CNetworkRequest::imageQuality() const
{
    return d_func()->imageQuality;
}

qint64 CNetworkRequest::maxFileSize()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    bool ok = false;
    const qint64 bound = settings.value(QStringLiteral("Connection/maxFilePartSize")).toLongLong(&ok);
    return ok && bound >= 0 ? bound : DefaultMaxFileSize;
}

bool CNetworkRequest::isSendableFile(const QString &path, QString *why)
{
    // A device or pipe would be read until memory runs out.
    const QFileInfo info(path);
    QString problem;
    if (!info.exists())
        problem = QStringLiteral("%1 does not exist").arg(path);
    else if (!info.isFile())
        problem = QStringLiteral("%1 is not a regular file").arg(path);
    else if (info.size() > maxFileSize())
        problem = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxFileSize());
    if (why)
        *why = problem;
    return problem.isEmpty();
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
    CMultipartBody source(*this);
    if (usedBoundary)
        *usedBoundary = source.boundary();
    QByteArray body(int(qMin<qint64>(source.size(), std::numeric_limits<int>::max() / 2)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < body.size()) {
        const qint64 n = source.read(body.data() + done, body.size() - done);
        if (n <= 0) {
            // A body that lost bytes would pass for a whole one.
            qWarning() << Z_FUNC << ":" << source.errorString();
            return QByteArray();
        }
        done += n;
    }
    return body;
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

// Parameters entry by entry: each value's type is checked before it is
// loaded, so a record cannot make the reader allocate what its counts claim.
static bool readParameters(QDataStream &stream, QMap<QString, QVariant> *parameters)
{
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString name;
        stream >> name;
        QVariant value;
        QString why;
        if (!CStoredVariant::read(stream, &value, CStoredVariant::Scalars | CStoredVariant::Pictures, &why)) {
            if (!why.isEmpty())
                qWarning() << Z_FUNC << ": parameter" << name << "refused:" << why;
            return false;
        }
        parameters->insert(name, value);
    }
    return stream.status() == QDataStream::Ok;
}

QDataStream &operator>>(QDataStream &stream, CNetworkRequest &request)
{
    QMap<QString, QVariant> parameters;
    qint32 size = 0;
    QUrl url;
    QMap<QString, QString> files;
    QString requestId;
    qint32 method = CNetworkRequest::Post;
    try {
        if (readParameters(stream, &parameters))
            stream >> size >> url >> files >> requestId >> method;
    } catch (const std::bad_alloc &) {
        stream.setStatus(QDataStream::ReadCorruptData);
    }
    if (stream.status() != QDataStream::Ok) {
        // A cut or damaged record must not pass for a request.
        qWarning() << Z_FUNC << ": request record is unreadable, status" << stream.status();
        return stream;
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        QString why;
        if (QFileInfo::exists(it.value()) && !CNetworkRequest::isSendableFile(it.value(), &why)) {
            qWarning() << Z_FUNC << ": request record refused, file part" << it.key() << why;
            stream.setStatus(QDataStream::ReadCorruptData);
            return stream;
        }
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
