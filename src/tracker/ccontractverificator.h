#ifndef CCONTRACTVERIFICATOR_H
#define CCONTRACTVERIFICATOR_H

#include <QString>
#include <QThread>

class CNetworkSession;

// Asks the server, on a thread of its own, whether the current contract may
// be tracked. result() once the thread has finished: 0 allowed (the server
// said "S_OK", or without an answer the cached list holds the contract
// unpaused), 1 paused in the cached list, 2 refused by the server, -1 not
// in the cached list. When the user must know why, a ContractIsPausedEvent
// carries the message. One check per object.
class CContractVerificator : public QThread
{
    Q_OBJECT
public:
    explicit CContractVerificator(bool useCachedList, QObject *parent = nullptr);
    ~CContractVerificator() override;

    int result() const { return m_result; }
    QString message() const { return m_message; }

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
};

#endif // CCONTRACTVERIFICATOR_H
