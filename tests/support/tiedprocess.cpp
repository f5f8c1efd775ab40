#include "tiedprocess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void TiedProcess::setupChildProcess()
{
    // In the child, before its program runs.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Ended before the line above took hold: nobody would tell the child.
    if (::getppid() != m_parent)
        ::_exit(1);
}
