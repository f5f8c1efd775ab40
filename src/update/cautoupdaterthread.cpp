#include "cautoupdaterthread.h"

#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"
#include "update/cversionnumber.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QUrl>

#include <atomic>

namespace {

const int normalPeriod = 21600000;
std::atomic<int> periodOverride{0};

// The version number of "Linux/3.12.19": what follows the first "/".
QString runningVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    const int slash = version.indexOf(QLatin1Char('/'));
    return slash < 0 ? version : version.mid(slash + 1);
}

// The downloads page for Linux, always over https.
QString downloadLink()
{
    QUrl url(CNetworkConfig::path(CNetworkConfig::DownloadsPath));
    url.setScheme(QStringLiteral("https"));
    url.setQuery(QStringLiteral("os=linux"));
    return QStringLiteral("<a href=\"%1\">download</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped());
}

QStringList linesFor(CAutoUpdaterThread::RES result, const QString &running, const QString &required,
                     const QString &optional, const QString &beta)
{
    const QString current = QStringLiteral("Your current version is: ") + running
        + QStringLiteral("\nPlease update to: ");
    switch (result) {
    case CAutoUpdaterThread::REQUIRED:
        return {QStringLiteral("A new required version of Zirko Team is available."), current + required,
                QStringLiteral("You must ") + downloadLink()
                    + QStringLiteral(" and install the required version to use Zirko Team app.")};
    case CAutoUpdaterThread::MINOR:
        return {QStringLiteral("A new optional version of Zirko Team is available."), current + optional,
                QStringLiteral("Visit the  ") + downloadLink() + QStringLiteral(" page to get the new version.")};
    case CAutoUpdaterThread::BETA:
        return {QStringLiteral("A new beta version of Zirko Team is available."), current + beta,
                QStringLiteral("Visit the  ") + downloadLink()
                    + QStringLiteral(" page to get the new version. Please use the Help menu to report any issues.")};
    case CAutoUpdaterThread::NO_UPDATE:
        break;
    }
    return {QStringLiteral("You are using Zirko Team v") + running,
            QStringLiteral("The required version ") + required + QStringLiteral(" is available."),
            QStringLiteral("The optional version ") + optional + QStringLiteral(" is available."),
            QStringLiteral("The beta version ") + beta + QStringLiteral(" is available.")};
}

} // namespace

CAutoUpdaterThread::CAutoUpdaterThread(QObject *parent)
    : QThread(parent)
{
    mPeriodTimer.setSingleShot(false);
    // Precise, so that remainingTime() tells when the next check comes.
    mPeriodTimer.setTimerType(Qt::PreciseTimer);
    mPeriodTimer.setInterval(normalPeriod);
    QObject::connect(&mPeriodTimer, &QTimer::timeout, this, &CAutoUpdaterThread::slot_timeout);
    // started() comes from the new thread; the timer is armed in ours.
    QObject::connect(this, &QThread::started, this, [this] { armPeriodTimer(); }, Qt::QueuedConnection);
}

CAutoUpdaterThread::~CAutoUpdaterThread()
{
    quit();
    wait();
    qDebug() << "CAutoUpdaterThread::~CAutoUpdaterThread : before delete mp_networkSession;";
    // run() has deleted a session of its own thread; what is left is ours.
    QMutexLocker locker(&mLock);
    delete mp_networkSession;
    mp_networkSession = nullptr;
}

int CAutoUpdaterThread::period()
{
    const int injected = periodOverride.load();
    return injected > 0 || injected == Never ? injected : normalPeriod;
}

void CAutoUpdaterThread::setPeriod(int milliseconds)
{
    periodOverride.store(milliseconds);
}

CAutoUpdaterThread::CHKT CAutoUpdaterThread::checkType() const
{
    QMutexLocker locker(&mLock);
    return mCheckType;
}

void CAutoUpdaterThread::setCheckType(CHKT type)
{
    QMutexLocker locker(&mLock);
    mCheckType = type;
}

void CAutoUpdaterThread::armPeriodTimer()
{
    if (period() == Never)
        return;
    mPeriodTimer.setInterval(period());
    mPeriodTimer.start();
    qDebug() << Z_FUNC << ": period" << mPeriodTimer.interval() << "ms";
}

QString CAutoUpdaterThread::checkUrl()
{
    QString url = CNetworkConfig::path(CNetworkConfig::SnapshotPath);
    if (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url + QStringLiteral("Prefs");
}

void CAutoUpdaterThread::connect()
{
    // The session of the previous check goes first, so nothing more of it
    // arrives; its own thread deletes it.
    CNetworkSession *previous = nullptr;
    {
        QMutexLocker locker(&mLock);
        previous = mp_networkSession;
        mp_networkSession = nullptr;
    }
    if (previous) {
        QObject::disconnect(previous, nullptr, this, nullptr);
        previous->deleteLater();
    }

    const QString url = checkUrl();
    qDebug() << Z_FUNC << ": url =" << url;
    CNetworkRequest request;
    request.clear();
    request.setUrl(QUrl(url));
    request.setRequestId(QStringLiteral("CAutoUpdater"));
    request.setParameter(QStringLiteral("version"), QCoreApplication::applicationVersion());
    request.setParameter(QStringLiteral("os"), CZirko::systemName());
    request.setMethod(CNetworkRequest::Post);

    auto *session = new CNetworkSession;
    QObject::connect(session, &CNetworkSession::responseAvailable, this, &CAutoUpdaterThread::slot_responseReceived);
    QObject::connect(session, &CNetworkSession::networkError, this, &CAutoUpdaterThread::slot_networkError);
    QObject::connect(session, &CNetworkSession::timeoutExpired, this, &CAutoUpdaterThread::slot_timeoutExpired);
    {
        QMutexLocker locker(&mLock);
        mp_networkSession = session;
    }
    session->setRequest(request);
    session->startTransmission();
}

void CAutoUpdaterThread::run()
{
    if (period() != Never) {
        qDebug() << Z_FUNC << ": start-up check";
        setCheckType(AUTOMATIC);
        connect();
    }
    exec();
    // The start-up check's session, if no later check replaced it, belongs
    // to this thread and ends with it.
    QMutexLocker locker(&mLock);
    if (mp_networkSession && mp_networkSession->thread() == QThread::currentThread()) {
        delete mp_networkSession;
        mp_networkSession = nullptr;
    }
}

void CAutoUpdaterThread::slot_run_manually()
{
    qDebug() << Z_FUNC;
    setCheckType(MANUAL);
    connect();
    // The next automatic check comes a whole period after this one.
    mPeriodTimer.stop();
    if (period() == Never)
        return;
    mPeriodTimer.setInterval(period());
    mPeriodTimer.start();
}

void CAutoUpdaterThread::slot_timeout()
{
    qDebug() << Z_FUNC;
    setCheckType(AUTOMATIC);
    connect();
}

void CAutoUpdaterThread::slot_responseReceived(const CNetworkResponse &response)
{
    {
        // An answer queued before its session was replaced is not ours any more.
        QMutexLocker locker(&mLock);
        if (sender() && sender() != mp_networkSession) {
            qDebug() << Z_FUNC << ": answer of an earlier check dropped";
            return;
        }
    }
    QStringList lines;
    const CHKT type = checkType();
    mResult = analizeResponse(response, lines, type);
    if (type == MANUAL || mResult != NO_UPDATE)
        emit bangAutoUpdaterInfo(lines);
    else
        qDebug() << Z_FUNC << ": no dialog needed";
}

void CAutoUpdaterThread::slot_networkError(const CNetworkError &error)
{
    qDebug() << Z_FUNC << ":" << error;
}

void CAutoUpdaterThread::slot_timeoutExpired()
{
    qDebug() << Z_FUNC;
}

void CAutoUpdaterThread::slot_dialog_closed()
{
    qDebug() << Z_FUNC;
}

CAutoUpdaterThread::RES CAutoUpdaterThread::analizeResponse(const CNetworkResponse &response, QStringList &lines,
                                                            CHKT type)
{
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();
    const QString required = answer.value(QStringLiteral("Linux_client"));
    const QString beta = answer.value(QStringLiteral("Linux_client_beta"));
    const QString optional = answer.value(QStringLiteral("Linux_client_minor"));

    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    const bool isBeta = settings.value(QStringLiteral("isBeta")).toBool();
    const CVersionNumber lastMinor(settings.value(QStringLiteral("lastMinor")).toString());
    const CVersionNumber lastBeta(settings.value(QStringLiteral("lastBeta")).toString());

    const QString running = runningVersion();
    const CVersionNumber runningNumber(running);
    const CVersionNumber requiredNumber(required);
    const CVersionNumber betaNumber(beta);
    const CVersionNumber optionalNumber(optional);
    qDebug() << Z_FUNC << ": running" << runningNumber.toString() << "required" << requiredNumber.toString()
             << "optional" << optionalNumber.toString() << "beta" << betaNumber.toString() << "isBeta" << isBeta
             << "lastMinor" << lastMinor.toString() << "lastBeta" << lastBeta.toString();

    RES result = NO_UPDATE;
    if (runningNumber < requiredNumber) {
        result = REQUIRED;
    } else if (runningNumber < optionalNumber && !isBeta && optionalNumber > lastMinor) {
        result = MINOR;
        settings.setValue(QStringLiteral("lastMinor"), optional);
    } else if (runningNumber < betaNumber && isBeta && betaNumber > lastBeta) {
        result = BETA;
        settings.setValue(QStringLiteral("lastBeta"), beta);
    }
    if (type == MANUAL || result != NO_UPDATE)
        lines << linesFor(result, running, required, optional, beta);
    settings.endGroup();
    qDebug() << Z_FUNC << ": result" << result;
    return result;
}
