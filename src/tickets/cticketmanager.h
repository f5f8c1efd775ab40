#ifndef CTICKETMANAGER_H
#define CTICKETMANAGER_H

#include <QObject>

class CNetworkError;
class CNetworkResponse;
class CSubmitTicketDialog;
class CTicketManagerPrivate;

// Runs a support ticket from its form to the server: on Submit it packs the
// logs (when asked), authenticates against the ticket API, posts the ticket
// with the comment, the user's identity, the contract, the system and the
// archive, and thanks the user with a link to the message center. Failures
// are told in a message box and in the form, whose buttons come back.
//
//     manager->createSurfaceWidget(window);   // once
//     manager->doWork();                      // shows the form
class CTicketManager : public QObject
{
    Q_OBJECT
public:
    explicit CTicketManager(QObject *parent = nullptr);
    ~CTicketManager() override;

    // The form; null before createSurfaceWidget().
    CSubmitTicketDialog *surfaceWidget() const;

public slots:
    void createSurfaceWidget(QWidget *parent);
    void doWork();

private:
    CTicketManagerPrivate *d_ptr;
    Q_DECLARE_PRIVATE(CTicketManager)
    Q_DISABLE_COPY(CTicketManager)
    Q_PRIVATE_SLOT(d_func(), void _q_handleDialogAccepted())
    Q_PRIVATE_SLOT(d_func(), void _q_handleResponse(const CNetworkResponse &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleNetworkError(const CNetworkError &))
    Q_PRIVATE_SLOT(d_func(), void _q_handleTimeoutExpired())
    Q_PRIVATE_SLOT(d_func(), void _q_handleCompressorFinished())
};

#endif // CTICKETMANAGER_H
