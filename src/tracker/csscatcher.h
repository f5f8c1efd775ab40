#ifndef CSSCATCHER_H
#define CSSCATCHER_H

#include <QDBusConnection>

#include "core/csoftthread.h"

// Watches the session bus for the screen saver and the idle login session
// and reports them as screensaverOn() and screensaverOff().
//
// Only the known screen-saver services that are on the bus when the watch
// starts, and the login manager's object of our own session, are listened
// to: a signal of the same name from any other program is not delivered.
// Without a session bus the watcher logs it and watches nothing.
class CSSCatcher : public CSoftThread
{
    Q_OBJECT
public:
    explicit CSSCatcher(QObject *parent = nullptr);

    bool isConnected() const { return m_bus.isConnected(); }

    // The screen-saver services whose "ActiveChanged" is watched.
    static QStringList knownServices();

signals:
    void screensaverOn();
    void screensaverOff();

public slots:
    void slot_IdleHintChanged(bool active);

protected:
    void run() override;

private:
    void watchScreenSavers();
    void watchLoginSession();

    QDBusConnection m_bus;
};

#endif // CSSCATCHER_H
