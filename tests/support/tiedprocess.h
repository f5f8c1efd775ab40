#ifndef TIEDPROCESS_H
#define TIEDPROCESS_H

#include <QProcess>

#include <sys/types.h>
#include <unistd.h>

// A process that ends with the thread that started it (SIGKILL from the
// kernel), however that thread ends: a server of a killed test or demo does
// not stay behind. Start it from a thread that lives as long as the process
// is wanted (the main thread).
class TiedProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;

private:
    const pid_t m_parent = ::getpid();
};

#endif // TIEDPROCESS_H
