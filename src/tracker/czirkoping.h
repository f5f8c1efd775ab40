#ifndef CZIRKOPING_H
#define CZIRKOPING_H

#include <QDateTime>
#include <QObject>

#include "network/cnetworkerror.h"
#include "network/cnetworkresponse.h"

class CNetworkSession;

// Asks the marketplace's server whether it answers ("C_PING"). Each start()
// ends in exactly one of succeeded(), failed() or wrongPassword(); a good
// answer with a "servertime" also gives serverTime() first. Answers and
// errors that come after the ping finished (or was stopped) are ignored.
// Used for the clock's fall-back and by the offline cache upload.
class CZirkoPing : public QObject
{
    Q_OBJECT
public:
    explicit CZirkoPing(QObject *parent = nullptr);
    ~CZirkoPing() override;

    bool isActive() const { return m_running; }
    int number() const { return m_number; }

signals:
    void wrongPassword();
    void serverTime(QDateTime dateTime);
    void succeeded();
    void failed();

public slots:
    // The tag only names the caller in the log.
    void start(int tag);
    void start1();
    void stop();
    void handleNetworkError(const CNetworkError &error);
    void handleNetworkError();
    void handleResponse(const CNetworkResponse &response);

private:
    CNetworkSession *m_session;
    int m_number;
    bool m_finished = false;
    bool m_running = false;
};

#endif // CZIRKOPING_H
