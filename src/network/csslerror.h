#ifndef CSSLERROR_H
#define CSSLERROR_H

#include <QList>
#include <QMetaType>
#include <QScopedPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

class CSslErrorPrivate;

// A certificate problem to put before the user: the connection's SSL
// configuration (with the peer's certificate chain), the errors the TLS
// socket reported and the host that was being reached. A plain value: it is
// built in any thread and travels in queued signals as "CSslError".
class CSslError
{
public:
    CSslError();
    CSslError(const QSslConfiguration &configuration, const QList<QSslError> &errors,
              const QString &hostName);
    CSslError(const CSslError &other);
    CSslError &operator=(const CSslError &other);
    ~CSslError();

    QSslConfiguration configuration() const;
    QList<QSslError> errors() const;
    QString hostName() const;
    // The certificate of every error, in the errors' order (null ones too).
    QList<QSslCertificate> certificates() const;
    // True when there are no errors and the configuration is null.
    bool isNull() const;

private:
    QScopedPointer<CSslErrorPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CSslError)
};

Q_DECLARE_METATYPE(CSslError)

#endif // CSSLERROR_H
