#include "testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace TestSupport {

namespace {
// Doubles as the config of "openssl req" (which needs a [req] section).
const char *const kExtensions =
    "[req]\n"
    "distinguished_name=dn\n"
    "[dn]\n"
    "[ca]\n"
    "basicConstraints=critical,CA:TRUE\n"
    "keyUsage=critical,keyCertSign,cRLSign\n"
    "subjectKeyIdentifier=hash\n"
    "authorityKeyIdentifier=keyid\n"
    "[leaf]\n"
    "basicConstraints=CA:FALSE\n"
    "keyUsage=critical,digitalSignature,keyEncipherment\n"
    "extendedKeyUsage=serverAuth\n"
    "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
    "authorityKeyIdentifier=keyid\n";

QString runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
    }
    return QString();
}

QStringList newKey(const QString &keyFile)
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), keyFile};
}

QString serial()
{
    return QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
}

QString signRequest(const QString &folder, const QString &name, const QString &subject,
                    const QString &caName, const QString &section)
{
    QString error = runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-new")}
        + newKey(name + QStringLiteral(".key"))
        + QStringList{QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"), subject,
                      QStringLiteral("-config"), QStringLiteral("extensions.cnf")});
    if (!error.isEmpty())
        return error;
    return runOpenssl(folder, {QStringLiteral("x509"), QStringLiteral("-req"),
                               QStringLiteral("-in"), name + QStringLiteral(".csr"),
                               QStringLiteral("-CA"), caName + QStringLiteral(".pem"),
                               QStringLiteral("-CAkey"), caName + QStringLiteral(".key"),
                               QStringLiteral("-set_serial"), serial(), QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-extfile"), QStringLiteral("extensions.cnf"),
                               QStringLiteral("-extensions"), section,
                               QStringLiteral("-out"), name + QStringLiteral(".pem")});
}
} // namespace

QList<QSslCertificate> CertificateChain::chain() const
{
    QList<QSslCertificate> result;
    for (const QString &file : {leafPem, intermediatePem, rootPem})
        result += QSslCertificate::fromPath(file, QSsl::Pem);
    return result;
}

QSslKey CertificateChain::key() const
{
    QFile file(leafKey);
    if (!file.open(QIODevice::ReadOnly))
        return QSslKey();
    return QSslKey(&file, QSsl::Ec, QSsl::Pem);
}

CertificateChain makeCertificateChain(const QString &folder, const CertificateSubjects &subjects)
{
    CertificateChain result;
    QDir().mkpath(folder);
    QFile extensions(QDir(folder).filePath(QStringLiteral("extensions.cnf")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write(kExtensions) < 0) {
        result.error = QStringLiteral("cannot write %1").arg(extensions.fileName());
        return result;
    }
    extensions.close();

    result.error = runOpenssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
        + newKey(QStringLiteral("root.key"))
        + QStringList{QStringLiteral("-out"), QStringLiteral("root.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                      QStringLiteral("-set_serial"), serial(), QStringLiteral("-subj"), subjects.root,
                      QStringLiteral("-config"), QStringLiteral("extensions.cnf"),
                      QStringLiteral("-extensions"), QStringLiteral("ca")});
    if (result.error.isEmpty())
        result.error = signRequest(folder, QStringLiteral("intermediate"), subjects.intermediate,
                                   QStringLiteral("root"), QStringLiteral("ca"));
    if (result.error.isEmpty())
        result.error = signRequest(folder, QStringLiteral("leaf"), subjects.leaf,
                                   QStringLiteral("intermediate"), QStringLiteral("leaf"));
    const QDir dir(folder);
    result.rootPem = dir.filePath(QStringLiteral("root.pem"));
    result.intermediatePem = dir.filePath(QStringLiteral("intermediate.pem"));
    result.leafPem = dir.filePath(QStringLiteral("leaf.pem"));
    result.leafKey = dir.filePath(QStringLiteral("leaf.key"));
    return result;
}

} // namespace TestSupport
