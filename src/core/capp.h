#ifndef CAPP_H
#define CAPP_H

#include <QApplication>

// The crash supervisor's application object: it only runs the crash dialog
// and records the user's answer in CApp::userChoice.
class CApp : public QApplication
{
    Q_OBJECT
public:
    enum Choice { NoChoice = 0, ExitChoice = 1, RestartChoice = 2 };

    CApp(int &argc, char **argv);

    static int choice();

    static int userChoice;

public slots:
    void handle_restart();
    void handle_exit();
};

#endif // CAPP_H
