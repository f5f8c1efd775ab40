#ifndef CSINGLEAPPLICATION_H
#define CSINGLEAPPLICATION_H

#include <QApplication>
#include <QScopedPointer>

class CATM;
class CSingleApplicationPrivate;

// The client's application object. Only one instance runs for a user: a
// new start hands a short message over a local socket to the instance that
// listens, and the running instance brings its main window to the front.
// It also takes the "--automated-test" script and makes the automation
// runner.
//
// The socket keeps its fixed name but lies in the user's runtime folder, or,
// when that path is too long for a local socket, in the temporary folder
// with user-only access; a peer that runs as another user is never trusted.
class CSingleApplication : public QApplication
{
    Q_OBJECT
public:
    CSingleApplication(int &argc, char **argv);
    ~CSingleApplication() override;

    static void uninitialize();

    // The socket name and the full name it is reached under.
    static QString socketName();
    static QString serverName();

    QString automatedTestScript() const;
    // The script named by the last "--automated-test" that has a value.
    static QString automatedTestScriptOf(int argc, char **argv);
    CATM *atm() const;

public Q_SLOTS:
    void initialize();
    void setActivationWindow(QWidget *window);
    bool sendMessage(const QString &message);

private:
    QScopedPointer<CSingleApplicationPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CSingleApplication)
};

#endif // CSINGLEAPPLICATION_H
