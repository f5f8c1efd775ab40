#include "core/ccrashsupervisor.h"
#include "core/startup.h"

#include <cstring>

int main(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gdb") == 0)
            return submain(argc, argv);
    }
    return CCrashSupervisor::run(argc, argv, submain);
}
