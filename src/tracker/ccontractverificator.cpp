#include "ccontractverificator.h"

#include "network/contract.h"
#include "core/contractispausedevent.h"
#include "account/cuserdata.h"
#include "account/teamcache.h"
#include "core/trace.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworksession.h"
#include "tracker/cloginrequest.h"

namespace {
// Same contracts in the same order (contracts are equal by their id).
bool sameContracts(const QList<Contract> &a, const QList<Contract> &b)
{
    return a == b;
}
} // namespace

CContractVerificator::CContractVerificator(bool useCachedList, QObject *parent)
    : QThread(parent)
    , m_useCachedList(useCachedList)
{
    moveToThread(this);
}

CContractVerificator::~CContractVerificator()
{
    delete m_session;
}

QString CContractVerificator::defaultPausedMessage(const QString &contractName)
{
    return tr("Your contract '%1' has been paused. Time tracking is not allowed against paused contracts.\n"
              "Check your contract details for more information.")
        .arg(contractName);
}

void CContractVerificator::run()
{
    m_session = new CNetworkSession();
    connect(m_session, &CNetworkSession::finished, this, &CContractVerificator::handleSessionFinished,
            Qt::QueuedConnection);
    connect(m_session, &CNetworkSession::networkError, this, &CContractVerificator::handleSessionFinished,
            Qt::QueuedConnection);
    m_session->setRequest(CLoginRequest::build(CUserData::currentContract()));
    connect(this, &CContractVerificator::bang_start_transmission, m_session, &CNetworkSession::startTransmission,
            Qt::QueuedConnection);
    emit bang_start_transmission();
    exec();
    // The session lives in this thread; it goes with it.
    delete m_session;
    m_session = nullptr;
}

void CContractVerificator::handleSessionFinished()
{
    if (m_decided)
        return;
    m_decided = true;

    const CNetworkResponse response = m_session->response();
    m_message = response.value(QStringLiteral("response_message_to_user"));
    const bool valid = !m_session->isTimeoutExpired() && !m_session->lastError().isError();
    const Contract current = CUserData::currentContract();

    if (valid) {
        const QList<Contract> received = response.contracts();
        if (!received.isEmpty() && !sameContracts(received, TeamCache::contractList()))
            TeamCache::writeContractList(received);
        if (response.value(QStringLiteral("status")) == QLatin1String("S_OK")) {
            m_result = 0;
        } else {
            emit_bang_show_info();
            m_result = 2;
        }
    } else if (m_useCachedList) {
        for (const Contract &cached : TeamCache::contractList()) {
            if (cached.contractId() != current.contractId())
                continue;
            if (cached.isPaused()) {
                emit_bang_show_info();
                m_result = 1;
            } else {
                m_result = 0;
            }
        }
    } else {
        emit_bang_show_info();
        m_result = 1;
    }
    qDebug() << Z_FUNC << ": at [1] contract" << current.contractId() << "answer valid" << valid << "result"
             << m_result;
    exit(m_result);
}

void CContractVerificator::emit_bang_show_info()
{
    if (m_message.isEmpty())
        m_message = defaultPausedMessage(CUserData::currentContract().name());
    ZirkoEventManager::instance()->sendEvent(new ContractIsPausedEvent(m_message));
}
