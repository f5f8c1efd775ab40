#include "csslerror.h"
#include "csslerror_p.h"

namespace {
// Every constructor makes sure the type can travel in queued signals.
void registerType()
{
    static const int id = qRegisterMetaType<CSslError>("CSslError");
    Q_UNUSED(id);
}
} // namespace

CSslError::CSslError()
    : d_ptr(new CSslErrorPrivate)
{
    registerType();
}

CSslError::CSslError(const QSslConfiguration &configuration, const QList<QSslError> &errors,
                     const QString &hostName)
    : d_ptr(new CSslErrorPrivate)
{
    registerType();
    Q_D(CSslError);
    d->configuration = configuration;
    d->errors = errors;
    d->hostName = hostName;
}

CSslError::CSslError(const CSslError &other)
    : d_ptr(new CSslErrorPrivate(*other.d_ptr))
{
    registerType();
}

CSslError &CSslError::operator=(const CSslError &other)
{
    if (this != &other)
        *d_ptr = *other.d_ptr;
    return *this;
}

CSslError::~CSslError() = default;

QSslConfiguration CSslError::configuration() const
{
    Q_D(const CSslError);
    return d->configuration ? *d->configuration : QSslConfiguration();
}

QList<QSslError> CSslError::errors() const
{
    Q_D(const CSslError);
    return d->errors;
}

QString CSslError::hostName() const
{
    Q_D(const CSslError);
    return d->hostName;
}

QList<QSslCertificate> CSslError::certificates() const
{
    Q_D(const CSslError);
    QList<QSslCertificate> result;
    result.reserve(d->errors.size());
    for (const QSslError &error : d->errors)
        result.append(error.certificate());
    return result;
}

bool CSslError::isNull() const
{
    Q_D(const CSslError);
    return d->errors.isEmpty() && (!d->configuration || d->configuration->isNull());
}
