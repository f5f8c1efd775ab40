#include "cacceptedcertificates.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"

namespace {
// Host names compare without letter case.
QString normalised(const QString &host)
{
    return host.trimmed().toLower();
}
} // namespace

CAcceptedCertificates *CAcceptedCertificates::instance()
{
    // Made once, thread-safely, and kept until the process ends.
    static CAcceptedCertificates *list = new CAcceptedCertificates;
    return list;
}

bool CAcceptedCertificates::warningsShown()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("displaySecurityWarnings")).toBool();
}

const CAcceptedCertificates::Entry *CAcceptedCertificates::findLocked(const QSslCertificate &certificate,
                                                                     const QString &host) const
{
    const QString name = normalised(host);
    for (const Entry &entry : m_entries) {
        if (entry.certificate == certificate && entry.host == name)
            return &entry;
    }
    return nullptr;
}

int CAcceptedCertificates::decision(const QSslCertificate &certificate, const QString &host,
                                    const QList<QSslError> &errors) const
{
    if (certificate.isNull())
        return Undecided;
    QMutexLocker locker(&m_mutex);
    const Entry *entry = findLocked(certificate, host);
    if (!entry)
        return Undecided;
    if (entry->decision == Accepted) {
        for (const QSslError &error : errors) {
            if (!entry->shown.contains(error.error())) {
                qDebug() << Z_FUNC << ": at [1] a problem the user did not see:" << error.error();
                return Undecided;
            }
        }
    }
    return entry->decision;
}

void CAcceptedCertificates::add(const QSslCertificate &certificate, const QString &host, int decision,
                                const QList<QSslError> &errors)
{
    // A decision on a null certificate would apply to every connection whose
    // peer sent none.
    if (certificate.isNull()) {
        qWarning() << Z_FUNC << ": at [1] null certificate, decision not stored:" << decision;
        return;
    }
    // "Undecided" is what a missing entry means; stored, it would only hide
    // a later real decision.
    if (decision == Undecided)
        return;
    QMutexLocker locker(&m_mutex);
    Entry *entry = const_cast<Entry *>(findLocked(certificate, host));
    QList<QSslError::SslError> shown;
    for (const QSslError &error : errors)
        shown << error.error();
    if (entry) {
        // Accepted again after new problems were shown: those are covered too.
        if (entry->decision == Accepted && decision == Accepted) {
            for (QSslError::SslError kind : qAsConst(shown)) {
                if (!entry->shown.contains(kind))
                    entry->shown << kind;
            }
        }
        return;
    }
    m_entries.append(Entry{certificate, normalised(host), decision, shown});
    qDebug() << Z_FUNC << ": at [2] subject =" << certificate.subjectDisplayName() << "host =" << host
             << "decision =" << decision << "problems =" << shown.size();
}

void CAcceptedCertificates::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
    qDebug() << Z_FUNC << ": at [1] cleared";
}
