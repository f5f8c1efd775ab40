// The application's entry points, called by the launcher (main.cpp) in the
// process that runs them.
#include "core/ccrashsupervisor.h"
#include "app/startup.h"
#include "core/cgivenupthreads.h"

#define ZIRKO_ENTRY extern "C" __attribute__((visibility("default")))

ZIRKO_ENTRY int zirkoSubmain(int argc, char **argv)
{
    const int exitCode = submain(argc, argv);
    // The application object is gone, and with it every wait the end's
    // bound holds.
    CGivenUpThreads::endOver();
    return exitCode;
}

ZIRKO_ENTRY int zirkoAskUser(int argc, char **argv)
{
    return CCrashSupervisor::askUser(argc, argv);
}
