#ifndef CSINGLEAPPLICATION_P_H
#define CSINGLEAPPLICATION_P_H

#include "core/csingleapplication.h"

#include <QLocalServer>
#include <QPointer>
#include <QWidget>

class CSingleApplicationPrivate
{
    Q_DECLARE_PUBLIC(CSingleApplication)
public:
    explicit CSingleApplicationPrivate(CSingleApplication *q);

    void _q_handleNewConnection();
    void bringUpActivationWindow();

    CSingleApplication *q_ptr;
    QPointer<QLocalServer> server;
    QPointer<QWidget> activationWindow;
    QString automatedTestScript;
};

#endif // CSINGLEAPPLICATION_P_H
