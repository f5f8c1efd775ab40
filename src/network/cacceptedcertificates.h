#ifndef CACCEPTEDCERTIFICATES_H
#define CACCEPTEDCERTIFICATES_H

#include <QList>
#include <QMutex>
#include <QPair>
#include <QSslCertificate>

// The user's decisions on server certificates that failed verification, kept
// for the life of the process (or until sign-out clears them) so that each
// certificate is asked about once. Shared by the web requests and the chat
// connection, so every operation takes the list's lock. Decisions are keyed
// on the whole certificate; a null certificate never gets one.
class CAcceptedCertificates
{
public:
    enum Decision { Undecided = 0, Accepted = 1, Rejected = 2 };

    static CAcceptedCertificates *instance();

    // 1 accepted, 2 rejected, 0 when nothing is stored for the certificate.
    int decision(const QSslCertificate &certificate) const;
    // Stores the decision unless one is stored already: the first one stays.
    void add(const QSslCertificate &certificate, int decision);
    void clear();

private:
    CAcceptedCertificates() = default;
    Q_DISABLE_COPY(CAcceptedCertificates)
    int decisionLocked(const QSslCertificate &certificate) const;

    mutable QMutex m_mutex;
    QList<QPair<QSslCertificate, int>> m_entries;
};

#endif // CACCEPTEDCERTIFICATES_H
