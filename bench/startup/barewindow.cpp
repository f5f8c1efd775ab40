// The reference for the start-up bench: a bare Qt Widgets window of the main
// window's size, shown as soon as the application object exists. Like the
// client, whose tile draws its scenes in software, it sets up no OpenGL for
// its windows, so both sides pay for the same toolkit set-up.
//
// Two options make the floors under the client's figure visible:
//   --text         the window shows one line of text, so the fonts are set up
//                  as in any window that shows text;
//   --load MODULE  the module (the client's zirko-team-app.so) is loaded
//                  first, with every library it needs, and none of its code
//                  is called.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    bool text = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0) {
            text = true;
        } else if (std::strcmp(argv[i], "--load") == 0 && i + 1 < argc) {
            if (!::dlopen(argv[++i], RTLD_LAZY | RTLD_GLOBAL)) {
                std::fprintf(stderr, "bench_barewindow: %s\n", ::dlerror());
                return 1;
            }
        }
    }
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    if (text)
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window")));
    window.resize(360, 480);
    window.show();
    return app.exec();
}
