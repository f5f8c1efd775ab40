#ifndef TESTCERTIFICATES_H
#define TESTCERTIFICATES_H

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace TestSupport {

// One subject (or issuer) as openssl's -subj text, e.g.
// "/C=DE/O=Zirko Test/CN=127.0.0.1" ("/" inside a value escaped as "\/").
struct CertificateSubjects
{
    QString root = QStringLiteral("/C=DE/ST=Bavaria/L=Munich/O=Zirko Test Root/OU=Root Unit/CN=Zirko Test Root CA");
    QString intermediate = QStringLiteral("/C=DE/ST=Bavaria/L=Munich/O=Zirko Test Issuer/OU=Issuer Unit/CN=Zirko Test Issuing CA");
    QString leaf = QStringLiteral("/C=DE/ST=Bavaria/L=Munich/O=Zirko Test Server/OU=Server Unit/CN=127.0.0.1");
};

// A three-step chain (root CA, intermediate CA, server certificate for
// 127.0.0.1 and localhost) made with the openssl command in a folder.
struct CertificateChain
{
    QString error;          // empty on success
    QString rootPem;        // file names in the folder
    QString intermediatePem;
    QString leafPem;
    QString leafKey;

    bool isValid() const { return error.isEmpty(); }
    // Server certificate first, then each issuer.
    QList<QSslCertificate> chain() const;
    QSslKey key() const;
};

CertificateChain makeCertificateChain(const QString &folder,
                                      const CertificateSubjects &subjects = CertificateSubjects());

} // namespace TestSupport

#endif // TESTCERTIFICATES_H
