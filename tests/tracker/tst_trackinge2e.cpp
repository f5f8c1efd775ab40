#include <QtTest>

#include <algorithm>

#include <QJsonArray>
#include <QJsonObject>

#include "support/browserstub.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "testpaths.h"

namespace {
const char *const ReceiverPath = "/client/receiver/";
const char *const StoppingTitle = "Stopping - Zirko Team";
// "Cancel uploading" acts at once: the logout reaches the server within
// this many seconds of the press, where waiting for the upload would take
// the network's time-out (180 s).
const double AtOnceS = 15;

// Tracking planned in ten-second blocks instead of ten minutes, the start-up
// snapshot a second after the start, the cache probe soon after a failure.
// The first scheduled snapshot comes six seconds or more after the start-up
// one: a scheduled snapshot replaces one still being made, and the start-up
// snapshot's camera picture first loads the video libraries, which took 2.5 s
// on two busy cores.
const char *const ShortTimes =
    "block=10,firstLead=6,endMargin=2,quietStart=6,firstSnapshotMaxDelay=1,cachePauseStepMs=500";

// The script's first lines: the user signs in and picks the contract.
const QByteArray SignIn = "on event contractlist_loaded @next\n"
                          "settext login_widget username alice\n"
                          "settext login_widget password \"Secr3t pass\"\n"
                          "click login_widget login\n"
                          "wait 60\n"
                          "on choosen owntile_widget \"Logo work\" @next\n"
                          "choose owntile_widget contractlist \"Logo work\"\n"
                          "wait 30\n";

QJsonObject rule(const QJsonObject &fields, const QString &status, const QJsonObject &extra = QJsonObject())
{
    QJsonObject answer = extra;
    QJsonObject matched = fields;
    matched.insert("user", "alice");
    answer.insert("path", ReceiverPath);
    answer.insert("fields", matched);
    answer.insert("times", 1);
    answer.insert("status_word", status);
    return answer;
}
QJsonObject snapshot(const QString &trigger)
{
    return QJsonObject{{"status", "C_NORMAL"}, {"trigger", trigger}};
}
const QJsonObject Login{{"status", "C_LOGIN"}, {"contract_id", "c-7001"}};

QJsonObject fields(const QStringList &required, const QStringList &optional = QStringList())
{
    return QJsonObject{{"fields", QJsonArray::fromStringList(required)}, {"optional", QJsonArray::fromStringList(optional)}};
}
// Each tracking request with exactly its fields, as a strict server takes
// them: the sign-in's own log-in has no contract, the tracker's has one; a
// snapshot has a camera picture only when one was taken; a request sent
// again from the offline cache carries the time of that sending.
const QStringList LoginFields{"computer", "os", "password", "status", "timestamp", "uid", "user", "version"};
const QStringList LogoutFields{"activewintitle", "computer", "contract_id", "events_per_minute", "keyev", "memo",
                               "mousev", "os", "password", "screensaveron", "snapint", "status", "task_description",
                               "task_id", "timestamp", "trigger", "uid", "user", "version"};
const QJsonObject StrictReceiver{
    {"C_LOGIN", fields(LoginFields, {"contract_id"})},
    {"C_NORMAL", fields(LogoutFields + QStringList{"screen", "screenshot_width", "screenshot_height"},
                        {"camera", "camera_width", "camera_height", "sending_cache_timestamp"})},
    {"C_EXIT", fields(LogoutFields, {"sending_cache_timestamp"})},
    {"C_PING", fields({"company", "password", "status", "timestamp", "user", "version"})}};
} // namespace

// The whole program tracking time against the web-API stand-in, driven by
// automation scripts on a display of the test's own: start, snapshots, the
// Stopping box and the server's answers.
class TrackingProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    int m_requestsBefore = 0;

    QString log() const { return m_sandbox.log(); }
    QStringList logLines(const QString &text) const { return log().split('\n').filter(text); }
    // The tracker's requests of this run, as "status/trigger" with their
    // log records.
    QList<QJsonObject> tracking(int from) const
    {
        QList<QJsonObject> found;
        const QList<QJsonObject> all = m_server.requestsTo(ReceiverPath);
        for (int i = from; i < all.size(); ++i) {
            // Not the probes, nor the sign-in's own log-in (without a contract).
            const QJsonObject fields = all.at(i).value("fields").toObject();
            const QString status = fields.value("status").toString();
            if (status != QLatin1String("C_PING") && (status != QLatin1String("C_LOGIN") || fields.contains("contract_id")))
                found << all.at(i);
        }
        return found;
    }
    static QString field(const QJsonObject &request, const QString &name)
    {
        return request.value("fields").toObject().value(name).toString();
    }
    static QStringList kinds(const QList<QJsonObject> &requests)
    {
        QStringList list;
        for (const QJsonObject &request : requests)
            list << field(request, "status") + QLatin1Char('/') + field(request, "trigger");
        return list;
    }
    static double timeOf(const QJsonObject &request) { return request.value("time").toDouble(); }
    QString failureText(ClientProcess &client) const
    {
        // A failure's message is cut at 1 KiB: the script's last steps, the
        // end of the log and of what the program wrote to its error stream.
        return logLines("CATM::").join('\n').right(300) + QLatin1Char('\n') + log().right(450) + QLatin1Char('\n')
            + client.errorText().right(200);
    }
    void startClient(ClientProcess &client, const QByteArray &script)
    {
        // Whole stacks for the leak check, so that the waived allocations of
        // Qt Quick's image cache (support/lsan.supp) are recognised.
        TestSupport::addSanitizerOptions(client.process(), QStringLiteral("fast_unwind_on_malloc=0"));
        client.start(m_sandbox.plainStart() + QStringList{"--automated-test", m_sandbox.writeScript(SignIn + script)});
    }

    // A new config folder and log with the settings every run starts with.
    void freshSandbox()
    {
        m_sandbox.reset();
        const QString dir = m_sandbox.configDir();
        ClientProcess::presetSetting(dir, "General/confirmExit", false);
        ClientProcess::presetSetting(dir, "Advanced/General/displaySecurityWarnings", false);
        ClientProcess::presetSetting(dir, "ZirkoServerTemplates/SnapshotPath", m_server.url(ReceiverPath).toString());
        ClientProcess::presetSetting(dir, "ZirkoServerTemplates/SessionIdPath",
                                     m_server.url("/api/auth/v1/login").toString());
        ClientProcess::presetSetting(dir, "TimeTracking/askForNewMemoEveryStart", false);
        ClientProcess::presetSetting(dir, "TimeTracking/stopWhileComputerIsLockedOrScreensaverIsOn", false);
        ClientProcess::presetSetting(dir, "Snapshots/enableSnapshotNotification", false);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY(m_server.setStrictFields(ReceiverPath, "status", StrictReceiver));
        qputenv("ZIRKO_TRACKING_TIMES", ShortTimes);
    }
    // The client's log stays with the build's test artefacts.
    void cleanup()
    {
        // A body held back goes on; later connections get the usual segments.
        QVERIFY(m_server.releaseHeldBodies());
        QVERIFY(m_server.setMaxSegment(0));
        const QString folder = TestPaths::artefacts();
        QDir().mkpath(folder);
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag());
        const QString copy = folder + QStringLiteral("/trackinge2e-") + name + QStringLiteral(".log");
        QFile::remove(copy);
        QFile::copy(m_sandbox.logFile(), copy);
        // A strict server took every request the program sent.
        QStringList refused;
        for (const QJsonObject &request : m_server.requests().mid(m_requestsBefore)) {
            if (!request.contains("refused_fields"))
                continue;
            refused << field(request, "status") + QLatin1String(": ")
                    + request.value("refused_fields").toVariant().toStringList().join(' ');
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join('\n')));
    }
    void init()
    {
        m_requestsBefore = m_server.requests().size();
        // The offline cache lives under HOME, which the runs share.
        QDir(QDir::homePath() + QStringLiteral("/.zirko/cache/snapshots")).removeRecursively();
        QVERIFY(m_server.clearRules());
        BrowserStub::clear();
        freshSandbox();
    }
    // Start, log-in, the start-up snapshot and scheduled ones at the period
    // the server gave; "redo" plans anew; a stop during a slow upload waits
    // in the Stopping box for the answer; "Cancel uploading" stops at once.
    // Camera pictures are asked for: the video libraries load once, and with
    // no camera the snapshots go without one.
    void startSnapshotsAndStopping()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "Snapshots/captureImageFromCamera", true);
        QVERIFY(m_server.setRules(
            {rule(snapshot("login"), "S_OK", QJsonObject{{"response", QJsonObject{{"period", "12"}}}}),
             rule(snapshot("sampling"), "S_OK", QJsonObject{{"response", QJsonObject{{"action", "REDO"}}}}),
             rule(snapshot("sampling"), "S_OK", QJsonObject{{"delay_ms", 6000}}),
             rule(snapshot("sampling"), "S_OK", QJsonObject{{"silence", true}})}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        // Start and wait for the start-up snapshot's answer.
        const QByteArray start = "on event timetracker answer snapshot S_OK @next\n"
                                 "click timetracker start\n"
                                 "wait 60\n";
        // Stop while the next scheduled snapshot uploads.
        const QByteArray stopDuringUpload = "on event snapshot_sent C_NORMAL sampling @next\n"
                                            "wait 60\n"
                                            "on event stopping_dialog opened @next\n"
                                            "click timetracker stop\n"
                                            "wait 30\n"
                                            "on event timetracker answer logout @next\n";
        // The second stop's "Cancel uploading" is the test's to press.
        startClient(client, start
                                + "on event timetracker answer snapshot S_OK @next\n"
                                  "wait 60\n"
                                + stopDuringUpload + "wait 30\n" + start + stopDuringUpload
                                + "wait 180\n"
                                  "passed\n");
        // The box is up while the slow answer is awaited.
        const qulonglong box = ClientProcess::findWindow(StoppingTitle, client.pid(), 120000);
        QVERIFY2(box, qPrintable(failureText(client)));
        // "Cancel uploading" aborts the silent snapshot; pressed only once
        // the stand-in holds its whole body (its line is written then), a
        // body that "snapshot_sent" does not wait for, and once the second
        // box is up.
        const auto silentHeld = [&] {
            const QStringList sent = kinds(tracking(from));
            const int exit = sent.indexOf("C_EXIT/sampling");
            return exit >= 0 && sent.mid(exit + 1).contains("C_NORMAL/sampling");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(silentHeld(), qPrintable(failureText(client)), 180000);
        const qulonglong secondBox = ClientProcess::findWindow(StoppingTitle, client.pid(), 120000);
        QVERIFY2(secondBox, qPrintable(failureText(client)));
        const double pressed = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QVERIFY2(ClientSandbox::pressUntil(secondBox, QStringLiteral("Return"),
                                           [&] { return ClientProcess::windowsTitled(StoppingTitle, client.pid()) == 0; }),
                 qPrintable(failureText(client)));
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY2(log().contains("TEST PASSED"), qPrintable(failureText(client)));
        QVERIFY(!log().contains("TEST FAILED"));

        // The contract check and the log-in, the start-up snapshot, then the
        // scheduled ones at the server's period; the slow one, and only
        // after its answer the logout. Then the same start, the silent
        // upload and the logout at once on "Cancel uploading".
        const QList<QJsonObject> requests = tracking(from);
        QCOMPARE(kinds(requests).mid(0, 3), (QStringList{"C_LOGIN/", "C_LOGIN/", "C_NORMAL/login"}));
        const int exit1 = kinds(requests).indexOf("C_EXIT/sampling");
        QVERIFY2(exit1 >= 5, qPrintable(kinds(requests).join(' ')));
        QCOMPARE(kinds(requests).mid(exit1 - 2, 2), (QStringList{"C_NORMAL/sampling", "C_NORMAL/sampling"}));
        QCOMPARE(field(requests.at(2), "snapint"), QString("10"));
        QCOMPARE(field(requests.at(exit1 - 1), "snapint"), QString("12"));
        QCOMPARE(field(requests.at(exit1), "contract_id"), QString("c-7001"));
        QVERIFY2(timeOf(requests.at(exit1)) - timeOf(requests.at(exit1 - 1)) >= 5.5,
                 qPrintable(QString::number(timeOf(requests.at(exit1)) - timeOf(requests.at(exit1 - 1)))));
        const QStringList second = kinds(requests.mid(exit1 + 1));
        QCOMPARE(second, (QStringList{"C_LOGIN/", "C_LOGIN/", "C_NORMAL/login", "C_NORMAL/sampling", "C_EXIT/sampling"}));
        const QJsonObject silent = requests.at(exit1 + 4);
        const QJsonObject cancelled = requests.at(exit1 + 5);
        QVERIFY(silent.value("body_complete").toBool());
        QCOMPARE(field(silent, "trigger"), QString("sampling"));
        // The logout at the press, not at the network's time-out.
        QVERIFY2(timeOf(cancelled) - pressed < AtOnceS, qPrintable(QString::number(timeOf(cancelled) - pressed)));

        // The box closed on the answer before the stop ran; "redo" synced
        // the clock and planned the next snapshot as a first one.
        const QString text = log();
        const int closed = text.indexOf(R"(("event", "stopping_dialog", "closed"))");
        QVERIFY(closed > 0);
        QVERIFY(closed < text.indexOf(R"(("event", "timetracker", "stopped"))"));
        QCOMPARE(logLines("CSchedulerPrivate::scheduleNext : at [1] first = true").size(), 3);
        const QStringList loaded = logLines("CFFmpeg: loaded majors");
        QCOMPARE(loaded.size(), 1);
        QVERIFY2(loaded.first().endsWith("avcodec 59, avdevice 59, avformat 59, avutil 57, swscale 6"),
                 qPrintable(loaded.first()));
        QVERIFY(!log().contains("camera off"));
        // The time server was asked at each start and on "redo".
        QVERIFY2(logLines("CNtpThread::run : at [4]").size() >= 3, qPrintable(logLines("CNtpThread::run").join('\n')));
    }

    // "Cancel uploading" while the snapshot's body is still going out: the
    // upload is cut off where it stands, the logout goes at once, and the
    // snapshot is lost, as the box warns: neither kept in the offline cache
    // nor sent again. The stand-in stops reading the start-up snapshot's body
    // early; a bitmap screen picture (4 MB) and small TCP segments keep most
    // of it with the program.
    void cancelWhileTheBodyGoesOut()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "Snapshots/imageFormat", "bmp");
        QVERIFY(m_server.setMaxSegment(1200));
        QVERIFY(m_server.setRules({QJsonObject{{"path", ReceiverPath}, {"hold_body_at", 16384}, {"times", 1}}}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        const int eventsFrom = m_server.events().size();
        ClientProcess client;
        startClient(client, "on event snapshot_sent C_NORMAL login @next\n"
                            "click timetracker start\n"
                            "wait 60\n"
                            "on event stopping_dialog opened @next\n"
                            "click timetracker stop\n"
                            "wait 30\n"
                            "on event timetracker answer logout @next\n"
                            "wait 180\n"
                            "on event never @next\n"
                            "wait 600\n");
        const auto eventsNamed = [&](const QString &name) {
            QList<QJsonObject> found;
            for (const QJsonObject &event : m_server.events().mid(eventsFrom)) {
                if (event.value("event").toString() == name)
                    found << event;
            }
            return found;
        };
        const auto logout = [&] {
            for (const QJsonObject &request : tracking(from)) {
                if (field(request, "status") == QLatin1String("C_EXIT"))
                    return request;
            }
            return QJsonObject();
        };
        // A sanitized program on a loaded machine takes a while to sign in.
        QTRY_VERIFY2_WITH_TIMEOUT(!eventsNamed("body-held").isEmpty(), qPrintable(failureText(client)), 180000);
        const QJsonObject held = eventsNamed("body-held").constFirst();
        const qulonglong box = ClientProcess::findWindow(StoppingTitle, client.pid(), 120000);
        QVERIFY2(box, qPrintable(failureText(client)));
        const double pressed = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        QVERIFY2(ClientSandbox::pressUntil(box, QStringLiteral("Return"),
                                           [&] { return ClientProcess::windowsTitled(StoppingTitle, client.pid()) == 0; }),
                 qPrintable(failureText(client)));
        // The logout at the press, not at the network's time-out.
        QTRY_VERIFY2_WITH_TIMEOUT(!logout().isEmpty(), qPrintable(failureText(client)), 180000);
        QVERIFY2(timeOf(logout()) - pressed < AtOnceS, qPrintable(QString::number(timeOf(logout()) - pressed)));
        // The program has the answer once it has read it: after the stand-in
        // logged the request.
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains(R"(sl= ("event", "timetracker", "answer", "logout")"),
                                  qPrintable(failureText(client)), 60000);

        // The stand-in reads on while the program still runs: the upload
        // ended short of its length, cut by the program; the snapshot's
        // fields past the picture never came.
        const qint64 length = held.value("content_length").toVariant().toLongLong();
        QVERIFY(m_server.releaseHeldBodies());
        const auto cut = [&] {
            for (const QJsonObject &request : tracking(from)) {
                if (WebApiStandIn::header(request, "Content-Length").toLongLong() == length)
                    return request;
            }
            return QJsonObject();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!cut().isEmpty(), qPrintable(kinds(tracking(from)).join(' ')), 30000);
        const qint64 received = cut().value("body_size").toVariant().toLongLong();
        QVERIFY2(received < length, qPrintable(QStringLiteral("%1 of %2 bytes").arg(received).arg(length)));
        QVERIFY(!cut().value("body_complete").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!eventsNamed("client-closed").isEmpty(), 30000);
        QCOMPARE(eventsNamed("client-closed").constFirst().value("path").toString(), QString(ReceiverPath));
        client.process().terminate();
        QVERIFY(client.waitForFinished());

        // Nothing else went: no snapshot whole, none later from the cache.
        const QList<QJsonObject> requests = tracking(from);
        QStringList whole;
        for (const QJsonObject &request : requests) {
            if (request.value("body_complete").toBool())
                whole << field(request, "status");
        }
        QCOMPARE(whole, (QStringList{"C_LOGIN", "C_LOGIN", "C_EXIT"}));
        QCOMPARE(requests.size(), 4);
        QVERIFY(!log().contains(R"(("event", "snapshot_cached"))"));
        const QString cacheFolder = QDir::homePath() + QStringLiteral("/.zirko/cache/snapshots/alice");
        QVERIFY2(QDir(cacheFolder).entryList(QDir::Files).isEmpty(),
                 qPrintable(QDir(cacheFolder).entryList(QDir::Files).join(' ')));
    }

    // A login held back is not cached; a snapshot held back is, and the tray
    // shows it. Not allowed on any contract: tracking goes off without a
    // logout.
    void heldBackAndNotAllowed()
    {
        QVERIFY(m_server.setRules({rule(Login, "S_OK"), rule(Login, "S_SLEEP"),
                                   rule(snapshot("login"), "S_AUTHZERR"), rule(snapshot("login"), "S_SLEEP"),
                                   // The cache waits: the server is not reachable for the probe.
                                   QJsonObject{{"path", ReceiverPath},
                                               {"fields", QJsonObject{{"status", "C_PING"}}},
                                               {"status_word", "S_SLEEP"}}}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        startClient(client, "on event timetracker answer login S_SLEEP uncached @next\n"
                            "click timetracker start\n"
                            "wait 60\n"
                            "on event timetracker off @next\n"
                            "wait 60\n"
                            "on event timetracker answer snapshot S_SLEEP cached @next\n"
                            "click timetracker start\n"
                            "wait 60\n"
                            "on pong tray_icon cached true @next\n"
                            "ping tray_icon cached\n"
                            "wait 10\n"
                            "passed\n");
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY2(log().contains("TEST PASSED"), qPrintable(failureText(client)));

        const QStringList sent = kinds(tracking(from));
        QVERIFY2(sent.mid(0, 6)
                     == (QStringList{"C_LOGIN/", "C_LOGIN/", "C_NORMAL/login", "C_LOGIN/", "C_LOGIN/", "C_NORMAL/login"}),
                 qPrintable(sent.join(' ')));
        // No logout between the refusal and the next start.
        QVERIFY(!sent.mid(0, 6).contains("C_EXIT/sampling"));
    }

    // "S_VERERR": the Required update box; "Update" opens the downloads page
    // and tracking goes on, "Exit" ends the program. "S_END" then ends it
    // too, after the logout has reached the server.
    void updateAndEnd_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Update") << "update";
        QTest::newRow("Exit") << "exit";
    }
    void updateAndEnd()
    {
        QFETCH(QString, button);
        QVERIFY(m_server.setRules(
            {rule(snapshot("login"), "S_VERERR", QJsonObject{{"errmsg", "Version 3.2.1 is required"}}),
             rule(snapshot("sampling"), "S_END")}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        startClient(client, "on event update_dialog opened @next\n"
                            "click timetracker start\n"
                            "wait 60\n"
                            "on clicked update_dialog " + button.toLatin1() + " @next\n"
                            "click update_dialog " + button.toLatin1() + "\n"
                            "wait 10\n"
                            "on event timetracker answer snapshot S_END @next\n"
                            "wait 60\n"
                            "on event never @next\n"
                            "wait 60\n");
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY(!log().contains("TEST FAILED"));
        QVERIFY(log().contains(R"(("event", "update_dialog", "opened"))"));
        QVERIFY(log().contains("CMainWindow::exit : forced = true"));
        const QList<QJsonObject> requests = tracking(from);
        if (button == "update") {
            QCOMPARE(BrowserStub::calls().size(), 1);
            QVERIFY2(BrowserStub::calls().first().endsWith("/downloads"), qPrintable(BrowserStub::calls().first()));
            // The end: the logout reached the server before the program ended.
            QVERIFY2(kinds(requests).contains("C_EXIT/sampling"), qPrintable(kinds(requests).join(' ')));
            const int answered = log().indexOf(R"(("event", "timetracker", "answer", "logout")");
            QVERIFY(answered > 0);
            QVERIFY(answered < log().indexOf("CMainWindow::exit : forced = true"));
        } else {
            QVERIFY(BrowserStub::calls().isEmpty());
            // Received by the script, not only named in its own wait lines.
            QVERIFY(!log().contains(R"(sl= ("event", "timetracker", "answer", "snapshot", "S_END")"));
        }
    }

    // Signed out while the start's contract check waits for a server that
    // does not answer: the check is given up at once (its connection
    // closed), and tracking never starts for the user who left: no log-in,
    // no snapshot reach the server.
    void signOutWhileTheCheckWaits()
    {
        QVERIFY(m_server.setRules({rule(Login, "S_OK", QJsonObject{{"silence", true}})}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        const int eventsFrom = m_server.events().size();
        ClientProcess client;
        startClient(client, "on event timetracker check dropped @next\n"
                            "click timetracker start\n"
                            "wait 120\n"
                            "passed\n");
        // The check has reached the server, which keeps it waiting.
        // A sanitized program on a loaded machine takes a while to sign in.
        QTRY_VERIFY2_WITH_TIMEOUT(kinds(tracking(from)).contains("C_LOGIN/"), qPrintable(failureText(client)), 180000);
        const qulonglong pixmap = ClientProcess::desktopPixmap(client.pid());
        QVERIFY(pixmap);
        QVERIFY(ClientProcess::chooseFromMenu(client.pid(), pixmap, QPoint(8, 8), QStringLiteral("Up Up Return")));
        QTRY_VERIFY_WITH_TIMEOUT(log().contains("CTeamRoomPrivate::_q_handleSignoutAction : sign out"), 30000);
        // Given up well within the network's time-out.
        const auto closed = [&] {
            const QList<QJsonObject> events = m_server.events().mid(eventsFrom);
            return std::any_of(events.begin(), events.end(), [](const QJsonObject &event) {
                return event.value("event").toString() == QLatin1String("client-closed")
                       && event.value("path").toString() == QLatin1String(ReceiverPath);
            });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(closed(), qPrintable(failureText(client)), 30000);
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY2(log().contains("TEST PASSED"), qPrintable(failureText(client)));
        QCOMPARE(kinds(tracking(from)), QStringList{"C_LOGIN/"});
        QVERIFY(!log().contains(R"(("event", "timetracker", "on"))"));
    }

    // The memo dialog of a start is closed by the sign-out: its OK clicked
    // afterwards starts nothing.
    void memoDialogGoesWithTheSignOut()
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), "TimeTracking/askForNewMemoEveryStart", true);
        const int from = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        // The OK is clicked after the sign-out; a memo it still sent would
        // reach the tracker before the second pong, which must be "off".
        startClient(client, "on event memo_dialog opened @next\n"
                            "click timetracker start\n"
                            "wait 60\n"
                            "on clicked main_window signout @next\n"
                            "click main_window signout\n"
                            "wait 30\n"
                            "click memo_dialog OK\n"
                            "on pong timetracker @next\n"
                            "ping timetracker\n"
                            "wait 30\n"
                            "on event timetracker on @failed\n"
                            "on pong timetracker off @next\n"
                            "ping timetracker\n"
                            "wait 30\n"
                            "passed\n");
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QCOMPARE(client.process().exitCode(), 0);
        QVERIFY2(log().contains("TEST PASSED"), qPrintable(failureText(client)));
        QVERIFY(!log().contains("TEST FAILED"));
        QVERIFY2(tracking(from).isEmpty(), qPrintable(kinds(tracking(from)).join(' ')));
    }

    // Quitting while tracking: the logout (and a snapshot on its way) is
    // waited for under the exit progress dialog for at most the bound, then
    // kept in the offline cache and sent once at the next run's upload.
    void quitWhileTracking_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered in time") << true;
        QTest::newRow("kept for the next run") << false;
    }
    void quitWhileTracking()
    {
        QFETCH(bool, answered);
        const QJsonObject slow = answered ? QJsonObject{{"delay_ms", 2000}} : QJsonObject{{"silence", true}};
        QVERIFY(m_server.setRules({rule(QJsonObject{{"status", "C_EXIT"}}, "S_OK", slow)}));
        const int from = m_server.requestsTo(ReceiverPath).size();
        {
            ClientProcess client;
            startClient(client, "on event timetracker answer snapshot S_OK @next\n"
                                "click timetracker start\n"
                                "wait 60\n"
                                "exit\n");
            QVERIFY2(client.waitForFinished(120000), qPrintable(failureText(client)));
            QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(client.process().exitCode(), 0);
        }
        const QList<QJsonObject> first = tracking(from);
        QVERIFY2(kinds(first).endsWith("C_EXIT/sampling"), qPrintable(kinds(first).join(' ')));
        const QString timestamp = field(first.last(), "timestamp");
        // Left only once the answer came, or once the bound was over.
        const int waited = log().indexOf("CTimeTrackerPrivate::prepareExit : at [1]");
        QVERIFY2(waited > 0, qPrintable(log().right(1000)));
        const int left = log().indexOf("CMainWindow::leave : at [1] leaving");
        QVERIFY(left > waited);
        const QString cacheFolder = QDir::homePath() + QStringLiteral("/.zirko/cache/snapshots/alice");
        const QStringList cached = QDir(cacheFolder).entryList(QDir::Files);
        if (answered) {
            QVERIFY(!log().contains("CTimeTrackerPrivate::_q_cacheExitRequests"));
            QVERIFY(cached.isEmpty());
            return;
        }
        QVERIFY(log().contains("CTimeTrackerPrivate::_q_cacheExitRequests : at [1] no more waiting at the exit"));
        QCOMPARE(cached.size(), 1);

        // The next run offers the cache at the sign-in; the user sends it,
        // and the kept logout reaches the server once.
        QVERIFY(m_server.clearRules());
        freshSandbox();
        const int again = m_server.requestsTo(ReceiverPath).size();
        ClientProcess client;
        startClient(client, "on event cache_empty @next\n"
                            "wait 120\n"
                            "passed\n");
        const QString offerTitle = QStringLiteral("Cache - Zirko Team");
        const qulonglong offer = ClientProcess::findWindow(offerTitle, client.pid(), 120000);
        QVERIFY2(offer, qPrintable(failureText(client)));
        QVERIFY(ClientSandbox::pressUntil(offer, QStringLiteral("Return"), [&] {
            return ClientProcess::windowsTitled(offerTitle, client.pid()) == 0;
        }));
        QVERIFY2(client.waitForFinished(180000), qPrintable(failureText(client)));
        QVERIFY2(log().contains("TEST PASSED"), qPrintable(failureText(client)));
        int resent = 0;
        for (const QJsonObject &request : tracking(again))
            resent += field(request, "status") == QLatin1String("C_EXIT") && field(request, "timestamp") == timestamp;
        QCOMPARE(resent, 1);
        QVERIFY(QDir(cacheFolder).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TrackingProgramTest)
#include "tst_trackinge2e.moc"
