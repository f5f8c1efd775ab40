#include "ccrashsupervisor.h"

#include "core/capp.h"
#include "core/ccrashdialog.h"

#include <QScopedPointer>

#include <unistd.h>
#include <vector>

int CCrashSupervisor::askUser(int argc, char **argv)
{
    int choice = CApp::NoChoice;
    {
        // The toolkit takes its own options out of the vector it gets: the
        // restart needs the original one.
        int appArgc = argc;
        std::vector<char *> appArgv(argv, argv + argc);
        appArgv.push_back(nullptr);
        QScopedPointer<CApp> app(new CApp(appArgc, appArgv.data()));
        QScopedPointer<CCrashDialog> dialog(new CCrashDialog());
        QObject::connect(dialog.data(), &CCrashDialog::bang_restart, app.data(), &CApp::handle_restart);
        QObject::connect(dialog.data(), &CCrashDialog::bang_exit, app.data(), &CApp::handle_exit);
        dialog->show();
        app->exec();
        choice = CApp::choice();
    }
    if (choice == CApp::RestartChoice) {
        say("restart selected, execv(%s,)\n", argv[0]);
        // The running program file, not argv[0]: a program started through
        // PATH has no usable path there.
        ::execv("/proc/self/exe", argv);
        return 0;
    }
    say("exit without restart\n");
    return 0;
}
