#include "czirkoping.h"

#include <QAtomicInt>
#include <QCoreApplication>

#include "core/cbiasedtime.h"
#include "account/cuserdata.h"
#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "network/czirkonetworkerror.h"

namespace {
QAtomicInt s_pings;
} // namespace

CZirkoPing::CZirkoPing(QObject *parent)
    : QObject(parent)
    , m_session(new CNetworkSession(this))
    , m_number(s_pings.fetchAndAddOrdered(1) + 1)
{
    connect(m_session, &CNetworkSession::responseAvailable, this, &CZirkoPing::handleResponse);
    connect(m_session, &CNetworkSession::networkError, this,
            static_cast<void (CZirkoPing::*)(const CNetworkError &)>(&CZirkoPing::handleNetworkError));
    connect(m_session, &CNetworkSession::timeoutExpired, this,
            static_cast<void (CZirkoPing::*)()>(&CZirkoPing::handleNetworkError));
}

CZirkoPing::~CZirkoPing()
{
    stop();
}

void CZirkoPing::start(int tag)
{
    qDebug() << Z_FUNC << ": at [1] ping" << m_number << "for" << tag;
    m_finished = false;
    m_running = true;
    m_session->abort();

    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::PingPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("company"), CUserData::currentCompany().id());
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_PING"));
    request.setParameter(QStringLiteral("timestamp"), CBiasedTime::currentDateTimeUtc());
    request.setParameter(QStringLiteral("user"), CUserData::userId());
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    request.setRequestId(QStringLiteral("ping"));

    m_session->reset();
    m_session->setRequest(request);
    m_session->startTransmission();
}

void CZirkoPing::start1()
{
    start(51);
}

void CZirkoPing::stop()
{
    m_session->abort();
    m_finished = true;
    m_running = false;
}

void CZirkoPing::handleNetworkError(const CNetworkError &error)
{
    if (m_finished) {
        qDebug() << Z_FUNC << ": at [1] ping" << m_number << "already finished";
        return;
    }
    qDebug() << Z_FUNC << ": at [2] ping" << m_number << error.errorString();
    m_finished = true;
    m_running = false;
    emit failed();
}

void CZirkoPing::handleNetworkError()
{
    handleNetworkError(CNetworkError(CNetworkError::NoError, CNetworkError::tr("No error")));
}

void CZirkoPing::handleResponse(const CNetworkResponse &answer)
{
    if (m_finished) {
        qDebug() << Z_FUNC << ": at [1] ping" << m_number << "already finished";
        return;
    }
    m_finished = true;
    m_running = false;
    // Answer bodies stay out of the log; their size tells enough.
    qDebug() << Z_FUNC << ": at [2] ping" << m_number << "answer of" << answer.rawData().size() << "bytes";

    CNetworkResponse response = answer;
    response.parseAccording2DetectedFormat();
    if (response.isOk() && !response.serverError().isError()) {
        const QString text = response.value(QStringLiteral("servertime"));
        bool ok = false;
        const qulonglong seconds = text.toULongLong(&ok);
        if (ok && !text.startsWith(QLatin1Char('+')))
            emit serverTime(QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC));
        else
            qWarning() << "CZirkoPing: error of parsing server time";
        emit succeeded();
        return;
    }
    if (response.serverError().code() == CZirkoNetworkError::AuthorizationError)
        emit wrongPassword();
    else
        emit failed();
}
