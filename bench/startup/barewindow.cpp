// The reference for the start-up bench: a bare Qt Widgets window of the main
// window's size, shown as soon as the application object exists. Like the
// client, whose tile draws its scenes in software, it sets up no OpenGL for
// its windows, so both sides pay for the same toolkit set-up.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(360, 480);
    window.show();
    return app.exec();
}
