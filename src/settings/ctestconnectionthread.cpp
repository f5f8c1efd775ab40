#include "ctestconnectionthread.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworksession.h"

namespace {
struct TestKind
{
    CNetworkConfig::PathType path;
    const char *requestId;
};

const TestKind Kinds[] = {
    {CNetworkConfig::SnapshotPath, "ConnectionTestSnapNormal"},
    {CNetworkConfig::ScreenSnapPath, "ConnectionTestScreenSnap"},
    {CNetworkConfig::ShortUrlPath, "ConnectionTestShortUrl"},
};
const int KindCount = int(sizeof(Kinds) / sizeof(Kinds[0]));

QString timeOfDay()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
}

// Random lowercase letters, thirteen from each 64-bit draw (26^13 < 2^64),
// the draws made in blocks: a lock and a call per letter (the C library's
// rand()) took a fifth of the whole test. Kept as bytes all the way to the
// socket: as text they were widened and encoded again, three copies more.
QByteArray fillerLetters()
{
    const int perDraw = 13;
    QByteArray letters(CTestConnectionThread::FillerSize, Qt::Uninitialized);
    char *out = letters.data();
    const char *const end = out + letters.size();
    quint64 draws[256];
    while (out < end) {
        QRandomGenerator::global()->fillRange(draws);
        for (quint64 draw : draws) {
            for (int i = 0; i < perDraw && out < end; ++i, draw /= 26)
                *out++ = char('a' + draw % 26);
        }
    }
    return letters;
}
} // namespace

CTestConnectionThread::CTestConnectionThread(QObject *parent)
    : CSoftThread(parent)
    , mpTick(new QTimer(this))
{
    mpTick->setInterval(100);
    connect(mpTick, &QTimer::timeout, this, &CTestConnectionThread::slot_timeout);
}

CTestConnectionThread::~CTestConnectionThread()
{
    // The owner stops and awaits the thread first; a session left by a run
    // that did not end by itself goes with the object.
    delete mpSession.data();
}

void CTestConnectionThread::setTestType(int type)
{
    mTestType = type;
}

int CTestConnectionThread::testType() const
{
    return mTestType;
}

int CTestConnectionThread::pathType(int testType)
{
    return testType >= 0 && testType < KindCount ? int(Kinds[testType].path) : -1;
}

QString CTestConnectionThread::requestId(int testType)
{
    return testType >= 0 && testType < KindCount ? QString::fromLatin1(Kinds[testType].requestId) : QString();
}

void CTestConnectionThread::run()
{
    // The owner cleared the flag before the start: a stop since then stands.
    if (isStopped()) {
        qDebug() << Z_FUNC << ": at [0] stopped before the test was sent";
        return;
    }
    mOutcomeTaken.storeRelease(0);
    delete mpSession.data();
    auto *session = new CNetworkSession();
    mpSession = session;

    const int path = pathType(mTestType);
    const QUrl url(path < 0 ? QString() : CNetworkConfig::path(CNetworkConfig::PathType(path)));
    CNetworkRequest request;
    request.clear();
    request.setUrl(url);
    request.setRequestId(requestId(mTestType));
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_PING"));
    const QByteArray filler = fillerLetters();
    request.setParameter(QStringLiteral("alotofbytes"), filler);

    // The tick and the outcome slots belong to this object's thread.
    connect(session, &CNetworkSession::responseAvailable, this, &CTestConnectionThread::slot_responseReceived);
    connect(session, &CNetworkSession::networkError, this, &CTestConnectionThread::slot_networkError);
    connect(session, &CNetworkSession::timeoutExpired, this, &CTestConnectionThread::slot_timeoutExpired);
    QMetaObject::invokeMethod(mpTick, "start", Qt::QueuedConnection);

    emit putline(-1, QString());
    emit putline(1, tr("Sending request at") + QStringLiteral(" %1").arg(timeOfDay()));
    emit putline(2, QStringLiteral("URL: ") + url.host() + url.path());
    emit putline(3, QStringLiteral("Protocol: HTTPS"));
    emit putline(4, QStringLiteral("Port: 443"));
    emit putline(5, QStringLiteral("Upload speed: "));
    emit putline(6, QStringLiteral("Timeout: 180 s"));
    emit putline(8, QStringLiteral("please wait..."));
    qDebug() << Z_FUNC << ": at [1] type" << mTestType << "host" << url.host() << "body" << filler.size();

    session->setRequest(request);
    session->startTransmission();
    exec();

    // The session and its connection end in the thread they work in.
    QMetaObject::invokeMethod(mpTick, "stop", Qt::QueuedConnection);
    session->abort();
    delete session;
    qDebug() << Z_FUNC << ": at [2] test ended";
}

bool CTestConnectionThread::takeOutcome()
{
    // One outcome per test: a refused answer comes as an error and then as
    // an answer; a stopped test reports none.
    return !isStopped() && mOutcomeTaken.testAndSetOrdered(0, 1);
}

void CTestConnectionThread::putOutcomeTime()
{
    emit putline(8, QStringLiteral("Received response at %1").arg(timeOfDay()));
}

void CTestConnectionThread::slot_timeout()
{
    if (isStopped())
        quit();
}

void CTestConnectionThread::slot_responseReceived(const CNetworkResponse &response)
{
    if (!takeOutcome())
        return;
    CNetworkResponse answer(response);
    answer.parseAccording2DetectedFormat();
    putOutcomeTime();
    emit putline(10, QStringLiteral("Connection: OK"));
    emit putline(11, QStringLiteral("HTTP 200 OK"));
    bool ok = false;
    qint64 seconds = answer.value(QStringLiteral("servertime")).toLongLong(&ok, 10);
    if (!ok)
        seconds = 0;
    const QDateTime serverTime = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    emit putline(13, QStringLiteral("Server timestamp: %1")
                         .arg(serverTime.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))));
    quit();
}

void CTestConnectionThread::slot_networkError(const CNetworkError &error)
{
    if (!takeOutcome())
        return;
    putOutcomeTime();
    emit putline(10, QStringLiteral("Connection FAILED"));
    emit putline(12, QStringLiteral("Error: %1 - %2").arg(error.code()).arg(error.errorString()));
    quit();
}

void CTestConnectionThread::slot_timeoutExpired()
{
    if (!takeOutcome())
        return;
    putOutcomeTime();
    emit putline(10, QStringLiteral("Connection timeout"));
    quit();
}

void CTestConnectionThread::slot_dialog_closed()
{
    // The session is the worker's: it is aborted and deleted there, once the
    // loop has ended.
    quit();
}
