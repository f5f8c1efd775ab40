#ifndef CTICKETMANAGER_P_H
#define CTICKETMANAGER_P_H

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include "tickets/cticketmanager.h"

class CNetworkSession;
class LogCompressThread;

class CTicketManagerPrivate
{
    Q_DECLARE_PUBLIC(CTicketManager)
public:
    explicit CTicketManagerPrivate(CTicketManager *q);
    ~CTicketManagerPrivate();

    void compressLog();
    void doAuth();
    void sendTicket(const QString &sessionId);
    // The message of the ticket: team, comment, system, version, architecture.
    QString message() const;

    void _q_handleDialogAccepted();
    void _q_handleResponse(const CNetworkResponse &response);
    void _q_handleNetworkError(const CNetworkError &error);
    void _q_handleTimeoutExpired();
    void _q_handleCompressorFinished();

    // Critical box, the red line in the form and the buttons back, once per
    // request (a refused answer may come as an error and as an answer).
    void reportFailure(const QString &text);
    // A message box over the form that does not block; deleted when closed.
    QMessageBox *showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                         Qt::TextFormat format);
    void startRequest();

    CTicketManager *q_ptr;
    QPointer<CSubmitTicketDialog> mSurface;
    QString mArchiveFileName;
    CNetworkSession *mNetworkSession;
    QPointer<LogCompressThread> mCompressor;
    bool mTicketAccepted = false;
    bool mFailureReported = false;
};

#endif // CTICKETMANAGER_P_H
