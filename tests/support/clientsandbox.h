#ifndef CLIENTSANDBOX_H
#define CLIENTSANDBOX_H

#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

class ClientProcess;

#include "support/ntppeers.h"

class ClientProcess;

// A folder of its own for the clients a test program starts: their config
// folder and log file, the plain start most program tests use (no crash
// supervisor, no single-instance guard), and a time server of its own that
// the clock synchronisation asks (else the program falls back to asking the
// marketplace, an extra request that tests of requests would count).
class ClientSandbox
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString configDir() const { return m_dir.path() + QStringLiteral("/config"); }
    QString logFile() const { return m_dir.path() + QStringLiteral("/zirko.log"); }
    QStringList plainStart() const;
    QString log() const { return readText(logFile()); }
    // Copies the log to the build's test artefacts as <prefix><test
    // function>[-<data tag>].log.
    void keepLog(const QString &prefix) const;

    // Writes an automation script ("--automated-test") into the folder;
    // returns its file name.
    QString writeScript(const QByteArray &text) const;
    // A script's first lines: the user signs in through the form, and, when
    // one is named, chooses the contract in the own tile.
    static QByteArray signInScript(const QString &user, const QString &password,
                                   const QString &contract = QString());
    // Starts the client on the plain start with the script signIn, then
    // after, and holds the script there (its last wait is never answered)
    // for the test to act; the main window once the script holds, else 0.
    qulonglong startSignedIn(ClientProcess &client, const QByteArray &signIn,
                             const QByteArray &after = QByteArray()) const;

    // An empty config folder and no log, for the next test; the settings
    // point the clock synchronisation at the sandbox's time server.
    void reset() const;

    // Presets a run against the web-API stand-in: snapshots and the session
    // id go to its URLs, and the program asks nothing on exit, shows no
    // security warning (its test CA trusted as by a user who turned them
    // off), no memo question at each start and no snapshot pop-up.
    void presetStandIn(const QUrl &snapshots, const QUrl &sessionId) const;

    // A file's text, empty when it cannot be read.
    static QString readText(const QString &fileName);

    // Presses key in window until done() holds: other tests share the
    // display and may take the focus, and a window that has only just come
    // up may miss the first key. False when ten presses did not do it.
    static bool pressUntil(qulonglong window, const QString &key, const std::function<bool()> &done);

private:
    QTemporaryDir m_dir;
    mutable NtpResponder m_timeServer;
};

#endif // CLIENTSANDBOX_H
