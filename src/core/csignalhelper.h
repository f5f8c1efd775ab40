#ifndef CSIGNALHELPER_H
#define CSIGNALHELPER_H

#include <QObject>
#include <QPointer>

class CSignalHelperThread;

// What the application process does on Unix signals. SIGQUIT becomes
// bang_exit() on the GUI thread (the handler only writes a byte to a socket
// pair), SIGHUP detaches the standard streams, and a fatal signal ends the
// process at once with status 255. A process-wide singleton, never destroyed.
class CSignalHelper : public QObject
{
    Q_OBJECT
public:
    static CSignalHelper *instance();
    ~CSignalHelper() override;

    void installHandler(int sig);
    bool ignoreSignal(int sig);
    // Diagnostic: logs when the handler of signum is not ours.
    void check(const char *module, int line, int signum);

    static void handler(int sig);

    // The socket pair: the handler writes to 0, the relay watches 1.
    static int sigFd[2];

signals:
    void bang_exit();

private:
    explicit CSignalHelper(QObject *parent = nullptr);

    // The registry has it (CGivenUpThreads): the end of the program stops it,
    // and it is deleted in the application's thread once it ended.
    QPointer<CSignalHelperThread> m_thread;
};

#endif // CSIGNALHELPER_H
