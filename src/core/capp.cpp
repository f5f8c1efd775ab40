#include "capp.h"

#include "core/trace.h"

int CApp::userChoice = CApp::NoChoice;

CApp::CApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    userChoice = NoChoice;
}

int CApp::choice()
{
    return userChoice;
}

void CApp::handle_restart()
{
    qDebug() << Z_FUNC << ": at [0]";
    userChoice = RestartChoice;
}

void CApp::handle_exit()
{
    qDebug() << Z_FUNC << ": at [0]";
    userChoice = ExitChoice;
}
