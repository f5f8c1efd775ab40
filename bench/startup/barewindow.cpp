// The reference for the start-up bench: a bare Qt Widgets window of the main
// window's size, shown as soon as the application object exists.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(360, 480);
    window.show();
    return app.exec();
}
