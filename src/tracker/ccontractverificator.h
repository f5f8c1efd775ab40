#ifndef CCONTRACTVERIFICATOR_H
#define CCONTRACTVERIFICATOR_H

#include <QAtomicInt>
#include <QString>
#include <QThread>

class CNetworkSession;

// Asks the server, on a thread of its own, whether the current contract may
// be tracked. result() once the thread has finished: 0 allowed (the server
// said "S_OK", or without an answer the cached list holds the contract
// unpaused), 1 paused in the cached list, 2 refused by the server, -1 not
// in the cached list. When the user must know why, a ContractIsPausedEvent
// carries the message. One check per object.
//
// cancel() gives the check up from any thread, also before the thread's
// event loop runs (a plain quit() then would be lost, and the thread would
// wait for the server's answer or the network time-out): the loop ends at
// once, the request is dropped, nothing is decided and no event is posted.
class CContractVerificator : public QThread
{
    Q_OBJECT
public:
    explicit CContractVerificator(bool useCachedList, QObject *parent = nullptr);
    ~CContractVerificator() override;

    int result() const { return m_result; }
    QString message() const { return m_message; }
    bool isCancelled() const { return m_cancelled.loadAcquire() != 0; }

    void cancel();

    // The text shown when the server sends none.
    static QString defaultPausedMessage(const QString &contractName);

signals:
    void bang_start_transmission();

public slots:
    void handleSessionFinished();

protected:
    void run() override;

private:
    void emit_bang_show_info();

    CNetworkSession *m_session = nullptr;
    int m_result = -1;
    QString m_message;
    bool m_useCachedList;
    bool m_decided = false;
    QAtomicInt m_cancelled;
};

#endif // CCONTRACTVERIFICATOR_H
