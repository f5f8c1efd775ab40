#ifndef ROOMPROGRAM_H
#define ROOMPROGRAM_H

#include <functional>

#include <QMap>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/webapistandin.h"
#include "teamserver.h"

// The team room in the whole program, on a display of the test's own: a new
// user types the sign-in and answers the security warnings "Proceed anyway";
// the roster comes from prosody's groups file, members are slixmpp clients,
// links go to the recording xdg-open stub.
class RoomProgram
{
public:
    static QString warningTitle() { return QStringLiteral("Security warning - Zirko Team"); }
    // The bound of one step (a window, a sign-in, a connection): it only
    // limits a failure, and leaves room for a slow machine.
    static constexpr int StepMs = 180000;

    // Display, prosody with the team and the web-API stand-in; once per test.
    bool startPeers(QString *error, int extraMembers = 0, bool freelancers = false);
    // A fresh sandbox pointed at the peers; before every test function.
    void presetRoom();

    QString log() const { return m_sandbox.log(); }
    // The team room's and the chat connection's last lines of the log, for
    // a failure message; the whole log goes with the artefacts.
    QString trail() const;
    void preset(const QString &key, const QVariant &value);
    QMap<QString, QString> stored() const;
    // Answers a mapped security warning of the client as a user would: Tab
    // from "Details" to "Proceed anyway", then Space, and waits until it
    // is gone. False when none was up.
    bool answerWarnings(qint64 pid) const;
    // Runs the event loop until done() holds, answering warnings meanwhile.
    bool waitFor(qint64 pid, const std::function<bool()> &done, int timeoutMs = StepMs) const;
    bool logHas(qint64 pid, const QString &text, int timeoutMs = StepMs) const;
    // Grabs the window to test-artefacts/teamroom-<name>.png; the file, or
    // empty on failure.
    QString grab(qulonglong window, const QString &name) const;

    // Starts the program and types the sign-in into its form.
    qulonglong startAndSignIn(ClientProcess &client);
    // Signed in with the roster shown.
    qulonglong signedIn(ClientProcess &client);
    // The Status menu's entry two up from its end: "Sign Out".
    static bool signOut(ClientProcess &client, qulonglong window);
    // The show values a member received from alice, in order ("chat" for
    // Available, "dnd" for Busy).
    static QStringList aliceShows(XmppContact &member);

protected:
    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    TeamServer m_prosody;
};

#endif // ROOMPROGRAM_H
