// The program file is a small launcher that links none of the toolkit: the
// crash supervisor forks before anything is loaded, so the child does not
// pay for copies of the parent's pages, and the supervisor stays small. The
// application is loaded from its module, zirko-team-app.so, by the process
// that runs it.
#include "core/ccrashsupervisor.h"

#include <cstdio>
#include <cstdlib>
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

// The value of a toolkit option ("-display" or "--display"), or null.
const char *toolkitOption(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, name) == 0)
            return argv[i + 1];
    }
    return nullptr;
}

// The toolkit aborts when it cannot reach the X server, and the supervisor
// would take that abort for a crash and ask again, on no display either:
// look first, through the same library the toolkit uses.
bool displayReachable(const char *name)
{
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    void *xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return true; // the toolkit says what is missing
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool reachable = true;
    if (connect && hasError && disconnect) {
        void *connection = connect(name, nullptr);
        reachable = connection && hasError(connection) == 0;
        disconnect(connection);
    }
    ::dlclose(xcb);
    return reachable;
}

// Only the X11 platform needs an X server ("offscreen" runs without).
bool needsDisplay(int argc, char **argv)
{
    const char *platform = toolkitOption(argc, argv, "-platform");
    if (!platform)
        platform = std::getenv("QT_QPA_PLATFORM");
    return !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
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
    if (needsDisplay(argc, argv)) {
        const char *display = toolkitOption(argc, argv, "-display");
        if (!display)
            display = std::getenv("DISPLAY");
        if (!displayReachable(display && *display ? display : nullptr)) {
            std::fprintf(stderr, "zirko-team: cannot open the X display '%s'\n", display ? display : "");
            return 1;
        }
    }
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gdb") == 0)
            return application(argc, argv);
    }
    return CCrashSupervisor::run(argc, argv, application, askUser);
}
