#include "cacceptedcertificates.h"

#include "core/trace.h"

CAcceptedCertificates *CAcceptedCertificates::instance()
{
    // Made once, thread-safely, and kept until the process ends.
    static CAcceptedCertificates *list = new CAcceptedCertificates;
    return list;
}

int CAcceptedCertificates::decision(const QSslCertificate &certificate) const
{
    QMutexLocker locker(&m_mutex);
    return decisionLocked(certificate);
}

int CAcceptedCertificates::decisionLocked(const QSslCertificate &certificate) const
{
    if (certificate.isNull())
        return Undecided;
    for (const auto &entry : m_entries) {
        if (entry.first == certificate)
            return entry.second;
    }
    return Undecided;
}

void CAcceptedCertificates::add(const QSslCertificate &certificate, int decision)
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
    if (decisionLocked(certificate) != Undecided)
        return;
    m_entries.append(qMakePair(certificate, decision));
    qDebug() << Z_FUNC << ": at [2] subject =" << certificate.subjectDisplayName() << "decision =" << decision;
}

void CAcceptedCertificates::clear()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
    qDebug() << Z_FUNC << ": at [1] cleared";
}
