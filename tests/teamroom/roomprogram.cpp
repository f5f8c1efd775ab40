#include "roomprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include "support/browserstub.h"
#include "support/testsupport.h"
#include "testpaths.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const LoginPath = "/api/auth/v1/login";
const char *const UpdateCheckPath = "/client/receiverPrefs";
} // namespace

bool RoomProgram::startPeers(QString *error, int extraMembers, bool freelancers)
{
    if (!m_display.isValid()) {
        *error = QStringLiteral("no display of our own");
        return false;
    }
    if (!m_prosody.startTeam(extraMembers, freelancers)) {
        *error = m_prosody.errorString();
        return false;
    }
    if (!m_server.start()) {
        *error = m_server.errorString();
        return false;
    }
    if (!m_server.setTeamRoomsList("acme")) {
        *error = QStringLiteral("the stand-in took no team rooms list");
        return false;
    }
    return true;
}

void RoomProgram::presetRoom()
{
    m_sandbox.reset();
    BrowserStub::clear();
    preset("General/confirmExit", false);
    preset("ZirkoServerTemplates/SnapshotPath", m_server.url(ReceiverPath).toString());
    preset("ZirkoServerTemplates/SessionIdPath", m_server.url(LoginPath).toString());
    preset("ZirkoServerTemplates/TeamRoomsPath", m_server.url("/api/team/v1").toString());
    preset("Zirko/server", "prod");
    preset("Jabber/server", "localhost");
    preset("Jabber/port", int(m_prosody.port()));
    preset("Jabber/domain", "localhost");
    preset("Jabber/serviceJid", "service@localhost");
}

QString RoomProgram::trail() const
{
    QFile copy(TestPaths::artefacts() + QStringLiteral("/teamroom-client.log"));
    if (QDir().mkpath(QFileInfo(copy).path()) && copy.open(QIODevice::WriteOnly))
        copy.write(log().toUtf8());
    QStringList lines = log().split('\n').filter(
        QRegularExpression("CTeamRoom|CLoginWidget|CXmpp|ssl|Ssl|Security|CRoster|CImageLoader|CGlobalNotificator"));
    return lines.mid(qMax(0, lines.size() - 40)).join('\n');
}

void RoomProgram::preset(const QString &key, const QVariant &value)
{
    ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
}

QMap<QString, QString> RoomProgram::stored() const
{
    return TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
}

bool RoomProgram::answerWarnings(qint64 pid) const
{
    const qulonglong warning = ClientProcess::findWindow(warningTitle(), pid, 0);
    if (!warning)
        return false;
    // "Details" has the focus, "Proceed anyway" follows. The keys go only
    // once the warning has the input focus, so none is lost and the Tab is
    // never given twice; the warning then goes (at the latest when it
    // rejects itself after 55 s), and another may come.
    // A warning still up after the wait is met again by the caller's loop.
    if (ClientProcess::sendKeys(warning, {"Tab", "space"}))
        (void)QTest::qWaitFor([&] { return !ClientProcess::windowsOf(pid, true).contains(warning); }, StepMs);
    return true;
}

bool RoomProgram::waitFor(qint64 pid, const std::function<bool()> &done, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        answerWarnings(pid);
        QTest::qWait(200);
    }
    return true;
}

bool RoomProgram::logHas(qint64 pid, const QString &text, int timeoutMs) const
{
    if (waitFor(pid, [&] { return log().contains(text); }, timeoutMs))
        return true;
    trail();
    return false;
}

QString RoomProgram::grab(qulonglong window, const QString &name) const
{
    const QString file = TestPaths::artefacts() + QStringLiteral("/teamroom-%1.png").arg(name);
    QDir().mkpath(QFileInfo(file).path());
    QProcess import;
    import.start(QStringLiteral("import"), {"-window", QString::number(window), file});
    return import.waitForFinished(30000) && import.exitCode() == 0 ? file : QString();
}

qulonglong RoomProgram::startAndSignIn(ClientProcess &client)
{
    const int checks = m_server.requestsTo(UpdateCheckPath).size();
    client.start(m_sandbox.plainStart());
    const qint64 pid = client.pid();
    const qulonglong window = ClientProcess::findWindow("Zirko Team", pid, StepMs);
    if (!window)
        return 0;
    // The form fills itself once the event loop runs (from the last
    // sign-in, on a restart); typing before would be overwritten. The
    // start-up update check asks about the stand-in's certificate first:
    // keys typed before that warning is answered go into the warning.
    if (!logHas(pid, QStringLiteral("CLoginWidget::initialize : user =="), StepMs)
        || !waitFor(pid, [&] { return m_server.requestsTo(UpdateCheckPath).size() > checks; }, StepMs))
        return 0;
    const QString id = QString::number(window);
    // A security warning that comes up while the keys are typed takes
    // them: once it is answered, the typing is done again.
    const QString submitted = QStringLiteral("CLoginWidget::handleSignIn : at [1]");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = log().count(submitted);
        bool focused = false;
        waitFor(pid, [&] { return focused = ClientProcess::sendKeys(window, {}, 2000); }, StepMs);
        if (!focused)
            return 0;
        // A restart may find the form filled from the last sign-in.
        ClientProcess::xdotool({"key", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "30", "alice"});
        ClientProcess::xdotool({"key", "Tab", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "30", TeamServer::alicePassword()});
        ClientProcess::xdotool({"key", "Return"});
        QElapsedTimer timer;
        timer.start();
        bool interrupted = false;
        while (log().count(submitted) <= before && !interrupted && timer.elapsed() < StepMs) {
            interrupted = answerWarnings(pid);
            QTest::qWait(200);
        }
        if (log().count(submitted) > before)
            break;
    }
    grab(window, "typed");
    return window;
}

qulonglong RoomProgram::signedIn(ClientProcess &client)
{
    const qulonglong window = startAndSignIn(client);
    if (!window || !logHas(client.pid(), "CTeamRoomPrivate::_q_handleRosterEmpty : empty == false", StepMs))
        return 0;
    return window;
}

bool RoomProgram::signOut(ClientProcess &client, qulonglong window)
{
    return ClientProcess::chooseFromMenu(client.pid(), window, QPoint(25, 10), QStringLiteral("Up Up Return"), 1);
}

QStringList RoomProgram::aliceShows(XmppContact &member)
{
    QStringList values;
    for (const QJsonObject &presence : member.presences()) {
        if (presence.value("from").toString().startsWith("alice@localhost/"))
            values << presence.value("show").toString();
    }
    return values;
}
