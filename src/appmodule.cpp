// The application's entry points, called by the launcher (main.cpp) in the
// process that runs them.
#include "core/ccrashsupervisor.h"
#include "app/startup.h"

#define ZIRKO_ENTRY extern "C" __attribute__((visibility("default")))

ZIRKO_ENTRY int zirkoSubmain(int argc, char **argv)
{
    return submain(argc, argv);
}

ZIRKO_ENTRY int zirkoAskUser(int argc, char **argv)
{
    return CCrashSupervisor::askUser(argc, argv);
}
