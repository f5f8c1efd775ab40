// The program file is a small launcher that links none of the toolkit: the
// crash supervisor forks before anything is loaded, so the child does not
// pay for copies of the parent's pages, and the supervisor stays small. The
// application is loaded from its module, zirko-team-app.so, by the process
// that runs it.
#include "core/ccrashsupervisor.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

const char ModuleName[] = "zirko-team-app.so";

// The module's file, beside the program; empty when it is not there.
std::string applicationModule()
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return std::string();
    std::string module(self, size_t(length));
    module = module.substr(0, module.rfind('/') + 1) + ModuleName;
    return ::access(module.c_str(), R_OK) == 0 ? module : std::string();
}

// Found once in main, before any fork; the child and the supervisor load it.
std::string moduleFile;

int callModule(const char *entry, int argc, char **argv)
{
    // Kept loaded: the application's code runs until the process ends.
    void *module = ::dlopen(moduleFile.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    auto function = module ? reinterpret_cast<CCrashSupervisor::Application>(::dlsym(module, entry)) : nullptr;
    if (!function) {
        std::fprintf(stderr, "zirko-team: cannot load the application (%s)\n", ::dlerror());
        return 1;
    }
    return function(argc, argv);
}

int application(int argc, char **argv)
{
    return callModule("zirkoSubmain", argc, argv);
}

int askUser(int argc, char **argv)
{
    return callModule("zirkoAskUser", argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    // Before any fork: a supervisor whose child cannot start would end with 0.
    moduleFile = applicationModule();
    if (moduleFile.empty()) {
        std::fprintf(stderr, "zirko-team: cannot load the application (%s is not beside the program)\n", ModuleName);
        return 1;
    }
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gdb") == 0)
            return application(argc, argv);
    }
    return CCrashSupervisor::run(argc, argv, application, askUser);
}
