#ifndef CACCEPTEDCERTIFICATES_H
#define CACCEPTEDCERTIFICATES_H

#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

// The user's decisions on server certificates that failed verification, kept
// for the life of the process (or until sign-out clears them) so that each
// is asked about once. Shared by the web requests and the chat connection,
// so every operation takes the list's lock.
//
// A decision belongs to a certificate as shown for one host name: the same
// certificate presented for another name is asked about anew. An acceptance
// covers only the problems the user saw; a connection that reports another
// one is asked about again. A null certificate never gets a decision.
class CAcceptedCertificates
{
public:
    enum Decision { Undecided = 0, Accepted = 1, Rejected = 2 };

    static CAcceptedCertificates *instance();
    // Whether the user wants to be asked about certificate problems at all
    // (Advanced, General/displaySecurityWarnings); off, every one is ignored.
    static bool warningsShown();

    // 1 accepted (every one of errors was shown when it was accepted), 2
    // rejected, 0 when nothing stored covers the certificate for host.
    int decision(const QSslCertificate &certificate, const QString &host,
                 const QList<QSslError> &errors) const;
    // Stores the decision on the certificate for host after the user saw
    // errors, unless a decision for both is stored already: the first stays.
    void add(const QSslCertificate &certificate, const QString &host, int decision,
             const QList<QSslError> &errors);
    void clear();

private:
    struct Entry
    {
        QSslCertificate certificate;
        QString host;
        int decision;
        QList<QSslError::SslError> shown;
    };

    CAcceptedCertificates() = default;
    Q_DISABLE_COPY(CAcceptedCertificates)
    const Entry *findLocked(const QSslCertificate &certificate, const QString &host) const;

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};

#endif // CACCEPTEDCERTIFICATES_H
