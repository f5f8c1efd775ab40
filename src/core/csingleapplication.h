#ifndef CSINGLEAPPLICATION_H
#define CSINGLEAPPLICATION_H

#include <QApplication>
#include <QScopedPointer>

class CSingleApplicationPrivate;

// The client's application object. Only one instance runs for a user: a
// new start hands a short message over a local socket to the instance that
// listens, and the running instance brings its main window to the front.
// It also takes the "--automated-test" script, for the automation runner
// that start-up makes.
//
// Simultaneous starts are settled by an exclusive lock file beside the
// socket, held for the whole run: only the holder listens, every other start
// hands over (retrying while the holder's server comes up), and only the
// process that bound the socket removes it.
//
// The socket lies in the user's runtime folder under its fixed name, or a
// short one when the path would be too long for a local socket, and when
// even that is too long, in a user-only folder in the temporary folder; a
// peer that runs as another user is never trusted.
class CSingleApplication : public QApplication
{
    Q_OBJECT
public:
    CSingleApplication(int &argc, char **argv);
    ~CSingleApplication() override;

    // What start-up does about a running instance.
    enum StartRole {
        Instance,   // this process holds the lock and is to listen
        HandedOver, // the message reached the running instance
        NoAnswer    // another process holds the lock but never took the message
    };
    // Takes the lock or hands the message over, retrying up to timeoutMs.
    StartRole becomeInstanceOrHandOver(const QString &message, int timeoutMs = 30000);

    static void uninitialize();

    // The socket name, its short form for long folders, the full name it is
    // reached under and the lock file beside it.
    static QString socketName();
    static QString shortSocketName();
    static QString serverName();
    static QString lockFileName();

    QString automatedTestScript() const;
    // The script named by the last "--automated-test" that has a value.
    static QString automatedTestScriptOf(int argc, char **argv);

public slots:
    void initialize();
    void setActivationWindow(QWidget *window);
    bool sendMessage(const QString &message);

private:
    QScopedPointer<CSingleApplicationPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CSingleApplication)
};

#endif // CSINGLEAPPLICATION_H
