#include "tickets/cticketmanager.h"
#include "tickets/cticketmanager_p.h"

#include "account/cuserdata.h"
#include "core/cgivenupthreads.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "log/logcompressthread.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkerror.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"
#include "network/cnetworksession.h"
#include "tickets/csubmitticketdialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

CTicketManagerPrivate::CTicketManagerPrivate(CTicketManager *q)
    : q_ptr(q)
    , mNetworkSession(new CNetworkSession(q))
{
    QObject::connect(mNetworkSession, SIGNAL(responseAvailable(CNetworkResponse)), q,
                     SLOT(_q_handleResponse(CNetworkResponse)));
    QObject::connect(mNetworkSession, SIGNAL(networkError(CNetworkError)), q, SLOT(_q_handleNetworkError(CNetworkError)));
    QObject::connect(mNetworkSession, SIGNAL(timeoutExpired()), q, SLOT(_q_handleTimeoutExpired()));
}

CTicketManagerPrivate::~CTicketManagerPrivate()
{
    // The archiver is killed; its thread is not waited for here, but by the
    // end of the program.
    if (mCompressor && mCompressor->isRunning()) {
        mCompressor->disconnect(q_ptr);
        mCompressor->stop();
        CGivenUpThreads::giveUp(mCompressor);
    }
    if (mSurface) {
        mSurface->setParent(nullptr);
        delete mSurface.data();
    }
}

QString CTicketManagerPrivate::message() const
{
    return QStringLiteral("Team: ") + mSurface->team() + QLatin1Char('\n') + mSurface->comment() + QLatin1Char('\n')
        + QStringLiteral("Os: %1\nApp version: %2\nArch: %3")
              .arg(CZirko::systemName(), QCoreApplication::applicationVersion(), CZirko::architecture());
}

QMessageBox *CTicketManagerPrivate::showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            Qt::TextFormat format)
{
    qDebug() << Z_FUNC << ":" << title << text;
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, mSurface.data());
    box->setTextFormat(format);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

void CTicketManagerPrivate::startRequest()
{
    mFailureReported = false;
    mNetworkSession->startTransmission();
}

void CTicketManagerPrivate::_q_handleDialogAccepted()
{
    if (!mSurface)
        return;
    mSurface->setEnabledControls(false);
    // Each submission reports its own errors and closes the form only at its
    // own ticket upload.
    mTicketAccepted = false;
    mSurface->setCloseAfterCurrentRequest(false);
    if (mSurface->includeLogs()) {
        compressLog();
    } else {
        mArchiveFileName.clear();
        doAuth();
    }
}

void CTicketManagerPrivate::compressLog()
{
    Q_Q(CTicketManager);
    const bool existed = !mCompressor.isNull();
    if (!existed) {
        mCompressor = new LogCompressThread(q);
        QObject::connect(mCompressor, SIGNAL(finished()), q, SLOT(_q_handleCompressorFinished()));
    }
    const bool running = mCompressor->isRunning();
    qDebug() << Z_FUNC << ": compressor existed" << existed << "running" << running;
    if (running)
        return; // its end carries the flow on
    // A fresh archive name for each packing.
    mCompressor->setOutputFileName(QString());
    mCompressor->start(QThread::InheritPriority);
}

void CTicketManagerPrivate::_q_handleCompressorFinished()
{
    Q_Q(CTicketManager);
    if (!mCompressor)
        return;
    // finished() comes while the thread is still winding down; let it end,
    // so that the next packing can start it again.
    mCompressor->wait();
    const QString fileName = mCompressor->outputFileName();
    qDebug() << Z_FUNC << ": archive" << fileName;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        mArchiveFileName.clear();
        QMessageBox *box = showBox(QMessageBox::Warning, QObject::tr("Zirko Team - warning"),
                                   QObject::tr("The logs could not be attached due to archiver error"), Qt::PlainText);
        QObject::connect(box, &QMessageBox::finished, q, [this] { doAuth(); });
        return;
    }
    mArchiveFileName = fileName;
    doAuth();
}

void CTicketManagerPrivate::doAuth()
{
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::TicketLoginPath)), CNetworkRequest::Post);
    request.setRequestId(QStringLiteral("auth"));
    request.setParameter(QStringLiteral("username"), CUserData::userId());
    request.setParameter(QStringLiteral("password"), CUserData::password());
    mNetworkSession->setRequest(request);
    startRequest();
}

void CTicketManagerPrivate::sendTicket(const QString &sessionId)
{
    if (!mSurface)
        return;
    CNetworkRequest request(QUrl(CNetworkConfig::path(CNetworkConfig::TicketPath)), CNetworkRequest::Post);
    request.setParameter(QStringLiteral("username"), CUserData::userId());
    request.setParameter(QStringLiteral("name"), CUserData::userName());
    request.setParameter(QStringLiteral("password"), CUserData::password());
    request.setParameter(QStringLiteral("topic_api_ref"), QStringLiteral("API_ZIRKO_TEAM"));
    request.setParameter(QStringLiteral("message"), message());
    request.setParameter(QStringLiteral("email"), mSurface->email());
    if (!sessionId.isEmpty())
        request.setParameter(QStringLiteral("session_id"), sessionId);
    if (!mArchiveFileName.isEmpty())
        request.addFile(QStringLiteral("attachment"), mArchiveFileName);
    request.setRawHeader(QStringLiteral("User-agent"),
                         QStringLiteral("Zirko Team version %1").arg(QCoreApplication::applicationVersion()));
    mNetworkSession->setRequest(request);
    mSurface->setCloseAfterCurrentRequest(true);
    startRequest();
}

void CTicketManagerPrivate::_q_handleResponse(const CNetworkResponse &response)
{
    Q_Q(CTicketManager);
    const CZirkoNetworkError serverError = response.serverError();
    if (!response.isOk() || serverError.isError()) {
        qWarning() << Z_FUNC << ": request" << response.requestId() << "refused, HTTP status"
                   << response.httpStatusCode() << "server status" << serverError.code();
        if (mTicketAccepted)
            return;
        QString text;
        if (!response.isOk())
            text = QObject::tr("The server answered with HTTP status %1").arg(response.httpStatusCode());
        else if (!serverError.message().isEmpty())
            text = serverError.message();
        else
            text = QObject::tr("The server refused the request (%1)").arg(response.value(QStringLiteral("status")));
        reportFailure(text);
        return;
    }

    if (response.requestId() == QLatin1String("auth")) {
        CNetworkResponse answer(response);
        answer.parseAccording2DetectedFormat();
        const QString sessionId = answer.value(QStringLiteral("session_id"));
        qDebug() << Z_FUNC << ": authenticated, session id" << (sessionId.isEmpty() ? "absent" : "present");
        // Not inside the session's own signal.
        QMetaObject::invokeMethod(q, [this, sessionId] { sendTicket(sessionId); }, Qt::QueuedConnection);
        return;
    }

    qDebug() << Z_FUNC << ": ticket accepted";
    mTicketAccepted = true;
    if (mSurface)
        mSurface->setEnabledControls(true);
    if (!mArchiveFileName.isEmpty() && !QFile::remove(mArchiveFileName))
        qWarning() << Z_FUNC << ": could not remove" << mArchiveFileName;
    const QString url = CNetworkConfig::path(CNetworkConfig::TicketMessageCenterPath);
    const QString link = QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), QObject::tr("Message center"));
    showBox(QMessageBox::Information, QObject::tr("Support ticket - Zirko"),
            QObject::tr("Thank you! Your message has been sent to Zirko Support<br>You will hear back about your "
                        "ticket within one business day<br>To follow-up on this ticket go to the %1")
                .arg(link),
            Qt::RichText);
}

void CTicketManagerPrivate::_q_handleNetworkError(const CNetworkError &error)
{
    if (mTicketAccepted) {
        qDebug() << Z_FUNC << ": after the ticket was accepted, ignored:" << error;
        return;
    }
    qDebug() << "CTicketManagerPrivate: network error " << error;
    reportFailure(error.errorString());
}

void CTicketManagerPrivate::reportFailure(const QString &text)
{
    if (mFailureReported)
        return;
    mFailureReported = true;
    showBox(QMessageBox::Critical, QObject::tr("Error"), text, Qt::PlainText);
    if (mSurface) {
        mSurface->setError(text);
        mSurface->setEnabledControls(true);
    }
}

void CTicketManagerPrivate::_q_handleTimeoutExpired()
{
    qDebug() << Z_FUNC;
    if (!mSurface)
        return;
    mSurface->setError(QObject::tr("Network operation timeout expired"));
    mSurface->setEnabledControls(true);
}

// --- public ----------------------------------------------------------------

CTicketManager::CTicketManager(QObject *parent)
    : QObject(parent)
    , d_ptr(new CTicketManagerPrivate(this))
{
}

CTicketManager::~CTicketManager()
{
    delete d_ptr;
}

CSubmitTicketDialog *CTicketManager::surfaceWidget() const
{
    return d_func()->mSurface.data();
}

void CTicketManager::createSurfaceWidget(QWidget *parent)
{
    Q_D(CTicketManager);
    if (d->mSurface) {
        qDebug() << "CTicketManagerPrivate: surface widget already exists";
        return;
    }
    d->mSurface = new CSubmitTicketDialog(parent);
    connect(d->mSurface.data(), SIGNAL(submit()), this, SLOT(_q_handleDialogAccepted()));
    connect(d->mNetworkSession, &CNetworkSession::uploadProgress, d->mSurface.data(), &CSubmitTicketDialog::setProgress);
}

void CTicketManager::doWork()
{
    Q_D(CTicketManager);
    if (!d->mSurface) {
        qDebug() << "CTicketManagerPrivate: surface is null.First call voidCTicketManager::createSurfaceWidget(QWidget* "
                    "parent)";
        return;
    }
    d->mSurface->show();
    CZirko::centerOnCursorScreen(d->mSurface.data());
}

#include "moc_cticketmanager.cpp"
