// Screensnap capture in the whole program, signed in against the web-API
// stand-in on a display of the test's own (openbox): the Tools ▸ Screensnap
// menu, the drawing window and its presets, "Save locally" into the recent
// screensnaps store (read back by a reader of the file format of its own),
// the delay dialog and its countdown balloon, a restart, sign-out, the
// upload through the ready dialog to a link on the clipboard and in its
// balloon, refused and dropped uploads, Abort of a throttled one, the upload
// speed limit, Short URL without the long URL dialog and its preferences
// page, a capture by hotkey annotated with keys and the mouse and uploaded,
// and a user without a valid company.
#include <QtTest>

#include <csignal>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include "screensnaptools.h"
#include "support/browserstub.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"
#include "testpaths.h"

// Last: Xlib's macros clash with names in the headers above.
#include <QX11Info>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using ScreensnapTools::chooseScreensnap;

namespace {
const QPoint StatusMenu(20, 10);
const QPoint ToolsMenu(129, 10);
// Entries of Tools ▸ Screensnap, counted from its first.
const int SnapWholeScreen = 0;
const int SnapActiveWindow = 1;
const int DelayEntry = 3;
const QString SignOut = QStringLiteral("Up Up Return");
const QString WindowPrefix = QStringLiteral("Zirko Screensnap - ");

// The time of a log line ("[d.M.yy hh:mm:ss.zzz|...").
QDateTime lineTime(const QString &line)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\[(\\d+\\.\\d+\\.\\d+ \\d+:\\d+:\\d+\\.\\d+)\\|")).match(line);
    return m.hasMatch() ? QDateTime::fromString(m.captured(1), QStringLiteral("d.M.yy hh:mm:ss.zzz")) : QDateTime();
}

// The size the drawing window was given, from its log line.
QSize loggedPictureSize(const QString &line)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("QSize\\((\\d+), (\\d+)\\)")).match(line);
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

QSize identifySize(const QString &file)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"), {"-format", "%w %h", file});
    identify.waitForFinished(20000);
    const QStringList numbers = QString::fromLatin1(identify.readAllStandardOutput()).split(QLatin1Char(' '));
    return numbers.size() == 2 ? QSize(numbers.at(0).toInt(), numbers.at(1).toInt()) : QSize();
}

// The index as tests/screensnap/read_screensnaps.py reads it.
QJsonObject readIndex(const QString &file)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"), {TestPaths::testData() + QStringLiteral("/read_screensnaps.py"), file});
    reader.waitForFinished(20000);
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QStringList listedWindows()
{
    QProcess wmctrl;
    wmctrl.start(QStringLiteral("wmctrl"), {"-l"});
    wmctrl.waitForFinished(10000);
    return QString::fromLocal8Bit(wmctrl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int listedDrawingWindows()
{
    return listedWindows().filter(WindowPrefix).size();
}

// The window manager's frame around a client window: its ancestor just
// below the root, as "xwininfo -frame" picks it.
qulonglong frameOf(qulonglong window)
{
    for (int level = 0; level < 8; ++level) {
        QProcess xwininfo;
        xwininfo.start(QStringLiteral("xwininfo"), {"-tree", "-id", QString::number(window)});
        xwininfo.waitForFinished(10000);
        const QString text = QString::fromLatin1(xwininfo.readAllStandardOutput());
        const QString root = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)")).match(text).captured(1);
        const QString parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(text).captured(1);
        if (parent.isEmpty() || parent == root)
            return window;
        window = parent.toULongLong(nullptr, 16);
    }
    return 0;
}
} // namespace

class CaptureProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    QDateTime m_indexWritten;

    QString log() const { return m_sandbox.log(); }
    QStringList logLines(const QString &text) const { return log().split(QLatin1Char('\n')).filter(text); }
    QString lastLine(const QString &text) const { return logLines(text).value(logLines(text).size() - 1); }
    // Milliseconds from the last capture asked for to its picture.
    qint64 captureWait() const
    {
        return lineTime(lastLine(QStringLiteral("CScreensnapPrivate::startCapture")))
            .msecsTo(lineTime(lastLine(QStringLiteral("CScreensnapPrivate::_q_handleImage"))));
    }
    QString trail() const { return logLines(QStringLiteral("Screensnap")).join(QLatin1Char('\n')).right(900); }
    QString folder() const { return QDir::homePath() + QStringLiteral("/.zirko/cache/screensnaps/bob"); }
    QString indexFile() const { return folder() + QStringLiteral("/screensnaps.rc"); }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    // Every web-API path to the stand-in, its test CA trusted as a user who
    // turned the warnings off would have it.
    void presetMarketplace() const
    {
        const QVariantMap settings = m_server.marketplaceSettings();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            preset(it.key(), it.value());
        preset("ZirkoServerTemplates/SnapshotPath", m_server.url("/client/receiver/").toString());
        preset("ZirkoServerTemplates/SessionIdPath", m_server.url("/api/auth/v1/login").toString());
        preset("Advanced/General/displaySecurityWarnings", false);
        preset("General/confirmExit", false);
    }

    // Signs bob in by script, with the contract "Acme branding" (its team
    // becomes the current company) when asked to, and holds the script
    // there while the test acts.
    qulonglong startSignedIn(ClientProcess &client, bool chooseAcme)
    {
        return m_sandbox.startSignedIn(
            client, ClientSandbox::signInScript("bob", "B0b pass", chooseAcme ? "Acme branding" : QString()));
    }
    // An entry of the main window's menus, with the window raised above
    // the drawing windows.
    static bool choose(const ClientProcess &client, qulonglong window, const QPoint &menu, const QString &keys)
    {
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
        return ClientProcess::chooseFromMenu(client.pid(), window, menu, keys, 1);
    }
    // Save locally of a drawing window into file: the name typed without
    // its extension, which the dialog's first filter (".png") adds.
    bool saveAs(const ClientProcess &client, qulonglong window, const QString &file)
    {
        const qulonglong dialog = [&] {
            for (int attempt = 0; attempt < 5; ++attempt) {
                ClientProcess::sendKeys(window, {"ctrl+s"});
                if (const qulonglong found = ClientProcess::findWindow(QStringLiteral("Save locally - Zirko Screensnap"),
                                                                      client.pid(), 3000))
                    return found;
            }
            return qulonglong(0);
        }();
        if (!dialog)
            return false;
        ClientProcess::sendKeys(dialog, {"ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "20", file.left(file.lastIndexOf(QLatin1Char('.')))});
        ClientProcess::xdotool({"key", "Return"});
        return QTest::qWaitFor([&] { return QFileInfo::exists(file); }, 20000);
    }
    // Closing a drawing window opens its ready dialog; its Exit closes the
    // window for good.
    static void closeDrawingWindows(const ClientProcess &client)
    {
        for (const QString &line : listedWindows().filter(WindowPrefix)) {
            QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", line.section(QLatin1Char(' '), 0, 0)});
            const qulonglong ready =
                ClientProcess::findWindow(QStringLiteral("Screensnap is ready - Zirko screensnap"), client.pid(), 10000);
            QVERIFY(ready);
            ClientProcess::sendKeys(ready, {"x"});
        }
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
    }
    static QString clipboard()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        xclip.waitForFinished(10000);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }
    // Closes a drawing window and uploads it from its ready dialog; with
    // options, first the team "Beta labs", the title "t" and the password
    // "p w%" there.
    void uploadFromReadyDialog(const ClientProcess &client, qulonglong drawing, bool options = false)
    {
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(drawing)});
        const qulonglong ready =
            ClientProcess::findWindow(QStringLiteral("Screensnap is ready - Zirko screensnap"), client.pid(), 20000);
        QVERIFY2(ready, qPrintable(trail()));
        if (options) {
            // From Upload the tab order goes Exit, Cancel, the team, the
            // date, the title, the kinds (Public; Password is two down), the
            // password and its "Set..." button.
            ClientProcess::sendKeys(ready, {"Tab", "Tab", "Tab", "b", "Tab", "Tab", "ctrl+a", "t", "Tab", "Down", "Down",
                                            "space", "Tab", "Tab", "space"});
            const qulonglong password =
                ClientProcess::findWindow(QStringLiteral("Screensnap password - Zirko Team"), client.pid(), 10000);
            QVERIFY2(password, qPrintable(trail()));
            ClientProcess::xdotool({"type", "--delay", "20", "p w%"});
            ClientProcess::xdotool({"key", "Tab"});
            ClientProcess::xdotool({"type", "--delay", "20", "p w%"});
            ClientProcess::xdotool({"key", "Return"});
            QTRY_COMPARE_WITH_TIMEOUT(
                ClientProcess::windowsTitled(QStringLiteral("Screensnap password - Zirko Team"), client.pid()), 0, 10000);
        }
        ClientProcess::sendKeys(ready, {"u"});
    }
    // Closes a drawing window and types a title into its ready dialog (from
    // Upload the tab order goes Exit, Cancel, the team, the date, then the
    // title), then Return there, or back to Upload and its key.
    void uploadTitled(const ClientProcess &client, qulonglong drawing, const QString &title, bool byReturn)
    {
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(drawing)});
        const qulonglong ready =
            ClientProcess::findWindow(QStringLiteral("Screensnap is ready - Zirko screensnap"), client.pid(), 20000);
        QVERIFY2(ready, qPrintable(trail()));
        ClientProcess::sendKeys(ready, {"Tab", "Tab", "Tab", "Tab", "Tab", "ctrl+a"});
        ClientProcess::xdotool({"type", "--delay", "20", title});
        if (byReturn)
            ClientProcess::xdotool({"key", "Return"});
        else
            ClientProcess::xdotool({"key", "--delay", "40", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                                    "shift+Tab", "u"});
        QTRY_COMPARE_WITH_TIMEOUT(
            ClientProcess::windowsTitled(QStringLiteral("Screensnap is ready - Zirko screensnap"), client.pid()), 0,
            10000);
    }
    // A new capture of the whole screen: its drawing window.
    qulonglong captureWindow(const ClientProcess &client, qulonglong window)
    {
        const QStringList before = listedWindows().filter(WindowPrefix);
        if (!chooseScreensnap(client, window, SnapWholeScreen))
            return 0;
        QStringList added;
        const bool opened = QTest::qWaitFor(
            [&] {
                added = listedWindows().filter(WindowPrefix);
                for (const QString &line : before)
                    added.removeAll(line);
                return !added.isEmpty();
            },
            20000);
        if (!opened)
            return 0;
        return added.value(0).section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 0);
    }
    // The shown upload dialogs of the client.
    static QList<qulonglong> uploadDialogs(const ClientProcess &client)
    {
        QList<qulonglong> found;
        for (qulonglong shown : ClientProcess::windowsOf(client.pid(), true)) {
            if (ClientProcess::xdotool({"getwindowname", QString::number(shown)})
                == QLatin1String("Uploading - Zirko Screensnap"))
                found << shown;
        }
        return found;
    }
    // The upload dialog's error text is red: reddish pixels above its buttons.
    static int redErrorPixels(qulonglong progress, const QString &name)
    {
        const QImage shot(WindowProbe::grab(progress, name));
        return GrabbedImage::reddish(shot, QRect(0, 0, shot.width(), shot.height() * 55 / 100));
    }
    // The short link balloon, a window the upload opened besides those of
    // before: its blue link is clicked. False when no balloon with a link
    // came.
    static bool clickBalloonLink(const ClientProcess &client, const QList<qulonglong> &before, const QString &name)
    {
        const qulonglong balloon = ClientProcess::newWindow(client.pid(), before);
        // A press while it slides in lands where the link was a moment before.
        if (!balloon || !ClientProcess::waitUntilStill(balloon))
            return false;
        const QImage shot(WindowProbe::grab(balloon, name));
        QRect link;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 80 && c.green() < 80)
                    link |= QRect(x, y, 1, 1);
            }
        }
        if (link.isEmpty())
            return false;
        ClientProcess::click(balloon, link.center(), 1);
        return true;
    }
    // The screensnap upload speed limit, on or off, at kbit/s.
    void presetSpeedLimit(bool on, int kbits) const
    {
        preset("Advanced/Connection/uplSpeedLimit4ScreensnapUsing", on);
        preset("Advanced/Connection/uplSpeedLimit4ScreensnapValue", kbits);
    }
    // Noise on the screen of that size, so that the picture's body has a
    // known bulk; the viewer runs until the process is stopped.
    static bool showNoise(QProcess &shown, const QSize &size)
    {
        const QString noiseFile = QDir::homePath() + QStringLiteral("/noise.png");
        if (!TestSupport::noiseImage(size).save(noiseFile))
            return false;
        shown.start(QStringLiteral("display"), {"-title", "noise", noiseFile});
        return shown.waitForStarted() && ClientProcess::findWindow(QStringLiteral("noise"), 0, 20000);
    }
    QList<QJsonObject> closedEvents(int from, const QString &path) const
    {
        QList<QJsonObject> closed;
        for (const QJsonObject &event : m_server.events().mid(from)) {
            if (event.value("event").toString() == QLatin1String("client-closed")
                && event.value("path").toString() == path)
                closed << event;
        }
        return closed;
    }
    static void quit(ClientProcess &client)
    {
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_sandbox.reset();
        QDir(QDir::homePath() + QStringLiteral("/.zirko/cache/screensnaps")).removeRecursively();
        presetMarketplace();
        preset("TimeTracking/askForNewMemoEveryStart", false);
        preset("Snapshots/enableSnapshotNotification", false);
        preset("Screensnap/setupTool", true);
        preset("Screensnap/currentTool", "Rect");
        preset("Screensnap/currentPermissions", "team");
    }
    // The client's log stays with the build's test artefacts.
    void cleanup()
    {
        const QString artefacts = TestPaths::artefacts();
        QDir().mkpath(artefacts);
        const QString copy = artefacts + QStringLiteral("/captureprogram-") + QTest::currentTestFunction()
            + QStringLiteral(".log");
        QFile::remove(copy);
        QFile::copy(m_sandbox.logFile(), copy);
    }

    // At once: the whole screen, at least 300 ms after the click, in a
    // window with the presets; saved as a PNG, it becomes the first recent
    // screensnap. Sign-out closes the open drawing windows.
    void captureSaveAndSignOut()
    {
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QVERIFY(!QFileInfo::exists(indexFile()));

        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        QVERIFY2(captureWait() >= 300, qPrintable(trail()));
        const QSize captured = loggedPictureSize(lastLine(QStringLiteral("CDrawingWindow::setPixmap")));
        QCOMPARE(captured, QSize(1280, 1024));
        QVERIFY2(!logLines(QStringLiteral("CDrawingWindow::setCurrentTool : at [1] \"Rect\"")).isEmpty(), qPrintable(trail()));
        QVERIFY(!logLines(QStringLiteral("CDrawingWindow::setPermissions : at [1] CPermissions ( CPermissions::Team )")).isEmpty());

        const QString file = QDir::homePath() + QStringLiteral("/whole desktop.png");
        QVERIFY2(saveAs(client, drawing, file), qPrintable(trail()));
        QCOMPARE(identifySize(file), captured);
        QTRY_VERIFY(QFileInfo::exists(indexFile()));
        const QJsonObject index = readIndex(indexFile());
        QCOMPARE(index.value("maxId").toInt(), 1);
        QCOMPARE(index.value("trailing").toInt(), 0);
        const QJsonArray entries = index.value("entries").toArray();
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.at(0).toObject();
        QCOMPARE(entry.keys(), (QStringList{"createdOn", "description", "id", "localPath", "pixmapPath", "shortUrl",
                                           "teamId", "title"}));
        QCOMPARE(entry.value("id").toInt(), 1);
        QCOMPARE(entry.value("teamId").toString(), QStringLiteral("acme"));
        QCOMPARE(entry.value("title").toString(), QStringLiteral("Whole desktop"));
        QCOMPARE(entry.value("localPath").toString(), file);
        QVERIFY(entry.value("shortUrl").isNull());
        // The creation time in the form of the fixture: Julian day,
        // milliseconds of the day, -1 for local time.
        const QJsonObject created = entry.value("createdOn").toObject();
        QVERIFY(qAbs(created.value("julianDay").toInt() - QDate::currentDate().toJulianDay()) <= 1);
        QVERIFY(created.value("msecs").toInt() < 86400000);
        QCOMPARE(created.value("spec").toInt(), -1);
        QCOMPARE(created.value("hex").toString().size(), 18);
        const QString copy = entry.value("pixmapPath").toString();
        QVERIFY2(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(folder()) + QStringLiteral("/\\d+\\.png$"))
                     .match(copy).hasMatch(),
                 qPrintable(copy));
        QCOMPARE(identifySize(copy), captured);
        m_indexWritten = QFileInfo(indexFile()).lastModified();

        // A second window; both go with the sign-out.
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 2, 20000);
        QVERIFY(choose(client, window, StatusMenu, SignOut));
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
        QVERIFY(listedWindows().filter(QStringLiteral("Zirko Team")).size() >= 1);
        quit(client);
    }

    // After a restart the first entry is still there and the next gets id
    // 2; the start does not write the index. The delay dialog stores 2 s,
    // and the active window is taken when the balloon's countdown ends.
    void restartDelayAndActiveWindow()
    {
        QVERIFY2(m_indexWritten.isValid(), "needs captureSaveAndSignOut");
        QProcess probe;
        probe.start(QStringLiteral("xmessage"), {"-title", "probe", "probe window"});
        QVERIFY(probe.waitForStarted());
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QCOMPARE(QFileInfo(indexFile()).lastModified(), m_indexWritten);

        // Tools ▸ Screensnap ▸ Delay 0 sec..., then 2 and OK.
        // On a slow run the menu may take a key for another entry: what
        // opened instead is closed and the entry chosen again.
        qulonglong dialog = 0;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            QVERIFY(chooseScreensnap(client, window, DelayEntry));
            dialog = ClientProcess::findWindow(QStringLiteral("Screensnap capture delay - Zirko Team"), client.pid(),
                                               10000);
            closeDrawingWindows(client);
        }
        QVERIFY2(dialog, qPrintable(trail()));
        ClientProcess::sendKeys(dialog, {"ctrl+a", "2", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"))
                                      .value(QStringLiteral("Zirko/screenSnapDelay")),
                                  QStringLiteral("2000"), 10000);
        QTRY_VERIFY(!logLines(QStringLiteral("CScreensnapPrivate::updateDelayText : at [1] \"Delay 2 sec...\"")).isEmpty());

        // Snap the active window: a menu makes our own window the active
        // one, so the probe is activated while the balloon counts down.
        const qulonglong probeWindow = ClientProcess::xdotool({"search", "--name", "^probe$"}).split('\n').value(0).toULongLong();
        QVERIFY(probeWindow);
        QVERIFY(chooseScreensnap(client, window, SnapActiveWindow));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("Capture in 2 seconds.")).isEmpty(), qPrintable(trail()), 10000);
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(probeWindow)});
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("probe"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        QVERIFY2(captureWait() >= 2000, qPrintable(trail()));
        const QSize captured = loggedPictureSize(lastLine(QStringLiteral("CDrawingWindow::setPixmap")));
        QCOMPARE(captured, ClientProcess::windowGeometry(frameOf(probeWindow)).size());
        QVERIFY(captured != ClientProcess::windowGeometry(probeWindow).size());

        const QString file = QDir::homePath() + QStringLiteral("/probe.png");
        QVERIFY2(saveAs(client, drawing, file), qPrintable(trail()));
        QCOMPARE(identifySize(file), captured);
        QTRY_VERIFY(QFileInfo(indexFile()).lastModified() != m_indexWritten);
        const QJsonObject index = readIndex(indexFile());
        QCOMPARE(index.value("maxId").toInt(), 2);
        const QJsonArray entries = index.value("entries").toArray();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).toObject().value("title").toString(), QStringLiteral("Whole desktop"));
        QCOMPARE(entries.at(1).toObject().value("id").toInt(), 2);
        QCOMPARE(entries.at(1).toObject().value("title").toString(), QStringLiteral("probe"));
        QCOMPARE(entries.at(1).toObject().value("localPath").toString(), file);
        quit(client);
        TestSupport::stopProcess(probe);
    }

    // Close the drawing window, Upload in its ready dialog: the request
    // reaches the stand-in, the link the clipboard and the index, and the
    // windows go. A refused upload shows its error in red and brings the
    // window back; the next Upload succeeds.
    void uploadThroughReadyDialog_data()
    {
        QTest::addColumn<QJsonObject>("refusal");
        QTest::addColumn<QString>("error");
        QTest::newRow("S_ERROR quota") << QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}} << "quota";
        QTest::newRow("no shorturl") << QJsonObject{{"status_word", "S_OK"}} << "no short URL in the answer";
    }
    void uploadThroughReadyDialog()
    {
        QFETCH(QJsonObject, refusal);
        QFETCH(QString, error);
        refusal.insert("path", "/client/receiverScreenSnap/");
        refusal.insert("times", 1);
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(QStringLiteral("/client/receiverScreenSnap/")).size();
        const int failures = logLines(QStringLiteral("upload failed: \"") + error + QLatin1Char('"')).size();
        QVERIFY(m_server.setRules({refusal,
                                   QJsonObject{{"path", "/client/receiverScreenSnap/"}, {"times", 1},
                                               {"status_word", "S_OK"},
                                               {"response", QJsonObject{{"shorturl", "https://s.test/a1"}}}}}));
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));

        // Refused: the error, and the window waits hidden.
        uploadFromReadyDialog(client, drawing);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(
            logLines(QStringLiteral("upload failed: \"") + error + QLatin1Char('"')).size() > failures,
            qPrintable(trail()), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 1, 20000);
        QVERIFY(clipboard() != QLatin1String("https://s.test/a1"));
        const qulonglong progress = ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), client.pid(), 10000);
        QVERIFY(progress);
        QTRY_VERIFY_WITH_TIMEOUT(redErrorPixels(progress, QStringLiteral("upload-error-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')) > 20,
                                 10000);
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(progress)});
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(QStringLiteral("Uploading - Zirko Screensnap"), client.pid()),
                                  0, 20000);
        QCOMPARE(listedDrawingWindows(), 1);

        // Accepted: the link everywhere, the windows gone.
        uploadFromReadyDialog(client, drawing);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("https://s.test/a1"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(listedWindows().filter(QStringLiteral("Uploading - Zirko Screensnap")).size(), 0, 20000);
        const QList<QJsonObject> uploads = m_server.requestsTo(QStringLiteral("/client/receiverScreenSnap/")).mid(earlier);
        QCOMPARE(uploads.size(), 2);
        const QJsonObject request = uploads.at(1);
        QCOMPARE(WebApiStandIn::fieldOrder(request), (QStringList{"author", "company", "description", "password", "permissions", "screen", "status",
                                     "timestamp", "title", "url", "user", "version"}));
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("status").toString(), QStringLiteral("C_NORMAL"));
        QCOMPARE(fields.value("company").toString(), QStringLiteral("acme"));
        QCOMPARE(fields.value("title").toString(), QStringLiteral("Whole desktop"));
        QVERIFY(fields.value("url").toString().contains(QStringLiteral("/screensnap?company_id=acme&user_id=bob&client_ts=")));
        QVERIFY(WebApiStandIn::filePart(request, QStringLiteral("screen")).startsWith("\xff\xd8"));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonValue &entry : readIndex(indexFile()).value("entries").toArray()) {
                    if (entry.toObject().value("shortUrl").toString() == QLatin1String("https://s.test/a1"))
                        return true;
                }
                return false;
            }(),
            20000);
        QVERIFY(!log().contains(QStringLiteral("B0b pass")));
        quit(client);
    }

    // What the ready dialog sets reaches the request, and the password no
    // log; the link's balloon opens it, but a link that is no web address
    // only as text; a request dropped mid-body brings the window back and
    // leaves red text that OK closes.
    void uploadOutcomes_data()
    {
        QTest::addColumn<bool>("options");
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QString>("link");
        // The answer waits, so that the upload dialog is there to be seen.
        QTest::newRow("title, password, other team")
            << true
            << QJsonObject{{"status_word", "S_OK"}, {"delay_ms", 2000},
                           {"response", QJsonObject{{"shorturl", "https://s.test/a1"}}}}
            << "https://s.test/a1";
        QTest::newRow("javascript link")
            << false
            << QJsonObject{{"status_word", "S_OK"}, {"delay_ms", 2000},
                           {"response", QJsonObject{{"shorturl", "javascript:x"}}}}
            << "javascript:x";
        QTest::newRow("dropped at 100 KB") << false << QJsonObject{{"drop_request_at", 100 * 1024}} << QString();
    }
    void uploadOutcomes()
    {
        QFETCH(bool, options);
        QFETCH(QJsonObject, rule);
        QFETCH(QString, link);
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        rule.insert("path", path);
        rule.insert("times", 1);
        QVERIFY(m_server.setRules({rule}));
        // Noise on the screen: the picture's body runs well past 100 KB.
        const QString noiseFile = QDir::homePath() + QStringLiteral("/noise.png");
        QVERIFY(TestSupport::noiseImage(QSize(900, 700)).save(noiseFile));
        QProcess shown;
        shown.start(QStringLiteral("display"), {"-title", "noise", noiseFile});
        QVERIFY(shown.waitForStarted());
        QVERIFY(ClientProcess::findWindow(QStringLiteral("noise"), 0, 20000));
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();
        const int failures = logLines(QStringLiteral("upload failed:")).size();
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        BrowserStub::clear();
        uploadFromReadyDialog(client, drawing, options);
        if (QTest::currentTestFailed())
            return;

        if (link.isEmpty()) {
            QTRY_VERIFY2_WITH_TIMEOUT(logLines(QStringLiteral("upload failed:")).size() > failures, qPrintable(trail()),
                                      30000);
            const QList<QJsonObject> uploads = m_server.requestsTo(path).mid(earlier);
            QCOMPARE(uploads.size(), 1);
            QCOMPARE(uploads.at(0).value("dropped_at").toInt(), 100 * 1024);
            QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 1, 20000);
            QVERIFY(!clipboard().startsWith(QLatin1String("https://s.test/")));
            const qulonglong progress =
                ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), client.pid(), 10000);
            QVERIFY(progress);
            const int oks = logLines(QStringLiteral("handleButtonClicked : at [1] OK")).size();
            QVERIFY(ClientSandbox::pressUntil(progress, QStringLiteral("Return"), [&] {
                return logLines(QStringLiteral("handleButtonClicked : at [1] OK")).size() > oks;
            }));
            QTRY_COMPARE_WITH_TIMEOUT(
                ClientProcess::windowsTitled(QStringLiteral("Uploading - Zirko Screensnap"), client.pid()), 0, 20000);
            QCOMPARE(listedDrawingWindows(), 1);
        } else {
            QVERIFY(ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), client.pid(), 10000));
            const QList<qulonglong> before = ClientProcess::windowsOf(client.pid(), true);
            QTRY_COMPARE_WITH_TIMEOUT(clipboard(), link, 30000);
            // The balloon shows the link; only a web address opens.
            const int refused = logLines(QStringLiteral("CZirkoService: refused to open a link")).size();
            QVERIFY2(clickBalloonLink(client, before, QStringLiteral("screensnap-balloon-") + (options ? "a1" : "javascript")),
                     qPrintable(trail()));
            if (link.startsWith(QLatin1String("https:"))) {
                QVERIFY(BrowserStub::waitForCalls(1));
                QVERIFY2(BrowserStub::calls().last().contains(link), qPrintable(BrowserStub::calls().join('\n')));
            } else {
                QTRY_VERIFY(logLines(QStringLiteral("CZirkoService: refused to open a link")).size() > refused);
                QVERIFY(BrowserStub::calls().isEmpty());
            }
            QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(listedWindows().filter(QStringLiteral("Uploading - Zirko Screensnap")).size(), 0,
                                      20000);
            const QList<QJsonObject> uploads = m_server.requestsTo(path).mid(earlier);
            QCOMPARE(uploads.size(), 1);
            QCOMPARE(WebApiStandIn::fieldOrder(uploads.at(0)).size(), 12);
            const QJsonObject fields = uploads.at(0).value("fields").toObject();
            QVERIFY(WebApiStandIn::filePart(uploads.at(0), QStringLiteral("screen")).startsWith("\xff\xd8"));
            if (options) {
                QCOMPARE(fields.value("company").toString(), QStringLiteral("beta"));
                QCOMPARE(fields.value("title").toString(), QStringLiteral("t"));
                QCOMPARE(fields.value("permissions").toString(), QStringLiteral("password:p w%"));
                QVERIFY(!log().contains(QStringLiteral("p w%")));
            }
        }
        quit(client);
        TestSupport::stopProcess(shown);
    }

    // Two windows uploaded one right after the other, the first answer
    // held back: each answer settles its own window and index entry.
    void backToBack()
    {
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        QVERIFY(m_server.setRules(
            {QJsonObject{{"path", path}, {"times", 1}, {"delay_ms", 3000}, {"status_word", "S_OK"},
                         {"response", QJsonObject{{"shorturl", "https://s.test/a1"}}}},
             QJsonObject{{"path", path}, {"times", 1}, {"status_word", "S_OK"},
                         {"response", QJsonObject{{"shorturl", "https://s.test/a2"}}}}}));
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int queued = logLines(QStringLiteral("queueUpload : at [2] queued")).size();
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 1, 20000);
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 2, 20000);
        for (const QString &line : listedWindows().filter(WindowPrefix)) {
            uploadFromReadyDialog(client, line.section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 0));
            if (QTest::currentTestFailed())
                return;
            // The upload dialog maps first, so that it takes no key meant
            // for the next ready dialog.
            QVERIFY(ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), client.pid(), 20000));
        }
        QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("queueUpload : at [2] queued")).size(), queued + 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("https://s.test/a2"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);

        // The store ids in the order the windows were queued.
        QList<int> ids;
        for (const QString &line : logLines(QStringLiteral("queueUpload : at [2] queued")).mid(queued))
            ids << line.section(QStringLiteral("store id "), 1).trimmed().toInt();
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0) != ids.at(1));
        QMap<int, QString> links;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                links.clear();
                for (const QJsonValue &entry : readIndex(indexFile()).value("entries").toArray())
                    links.insert(entry.toObject().value("id").toInt(), entry.toObject().value("shortUrl").toString());
                return !links.value(ids.at(1)).isEmpty();
            }(),
            20000);
        QCOMPARE(links.value(ids.at(0)), QStringLiteral("https://s.test/a1"));
        QCOMPARE(links.value(ids.at(1)), QStringLiteral("https://s.test/a2"));
        quit(client);
    }

    // Return typed in the ready dialog's title uploads with that title; it
    // never leaves the editor without the picture.
    void returnInTitleUploads()
    {
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        QVERIFY(m_server.clearRules());
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();
        const int exits = logLines(QStringLiteral("CDrawingWindow::handleExitRequext")).size();
        const qulonglong drawing = captureWindow(client, window);
        QVERIFY2(drawing, qPrintable(trail()));
        uploadTitled(client, drawing, QStringLiteral("typed title"), true);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(m_server.requestsTo(path).size() > earlier, qPrintable(trail()), 30000);
        QCOMPARE(m_server.requestsTo(path).at(earlier).value("fields").toObject().value("title").toString(),
                 QStringLiteral("typed title"));
        QTRY_VERIFY_WITH_TIMEOUT(clipboard().startsWith(QLatin1String("https://s.test/")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
        QCOMPARE(logLines(QStringLiteral("CDrawingWindow::handleExitRequext")).size(), exits);
        quit(client);
    }

    // A, then B uploaded; A's answer held and its upload dialog closed: A's
    // window comes back, B goes up in a dialog of its own, is refused with
    // "quota", shows it in red and its window comes back too; C then gets
    // its link.
    void givenUpThenRefusedThenLinked()
    {
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        auto forTitle = [&path](QJsonObject rule, const QString &title) {
            rule.insert("path", path);
            rule.insert("fields", QJsonObject{{"title", title}});
            rule.insert("times", 1);
            return rule;
        };
        QVERIFY(m_server.setRules({forTitle(QJsonObject{{"silence", true}}, "A"),
                                   forTitle(QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}}, "B"),
                                   forTitle(QJsonObject{{"status_word", "S_OK"},
                                                        {"response", QJsonObject{{"shorturl", "https://s.test/c"}}}},
                                            "C")}));
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();
        const auto titles = [&] {
            QStringList sent;
            for (const QJsonObject &request : m_server.requestsTo(path).mid(earlier))
                sent << request.value("fields").toObject().value("title").toString();
            return sent;
        };
        QList<qulonglong> drawings;
        for (int capture = 0; capture < 3; ++capture) {
            drawings << captureWindow(client, window);
            QVERIFY2(drawings.last(), qPrintable(trail()));
        }
        uploadTitled(client, drawings.at(0), QStringLiteral("A"), false);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(titles() == QStringList{"A"}, qPrintable(trail()), 30000);
        const int queued = logLines(QStringLiteral("queueUpload : at [2] queued 2 ")).size();
        const int refused = logLines(QStringLiteral("upload failed: \"quota\"")).size();
        uploadTitled(client, drawings.at(1), QStringLiteral("B"), false);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(logLines(QStringLiteral("queueUpload : at [2] queued 2 ")).size(), queued + 1, 10000);
        QCOMPARE(listedDrawingWindows(), 1);

        const QList<qulonglong> held = uploadDialogs(client);
        QCOMPARE(held.size(), 1);
        QProcess::execute(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(held.at(0))});
        QTRY_VERIFY2_WITH_TIMEOUT(titles() == (QStringList{"A", "B"}), qPrintable(trail()), 30000);
        QTRY_VERIFY2_WITH_TIMEOUT(logLines(QStringLiteral("upload failed: \"quota\"")).size() > refused,
                                  qPrintable(trail()), 30000);
        // A and B back, C never left; B's dialog shows the refusal in red.
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 3, 20000);
        QList<qulonglong> shown;
        QTRY_VERIFY2_WITH_TIMEOUT((shown = uploadDialogs(client)).size() == 1, qPrintable(trail()), 20000);
        QVERIFY(shown.at(0) != held.at(0));
        QTRY_VERIFY_WITH_TIMEOUT(redErrorPixels(shown.at(0), QStringLiteral("upload-refused-after-abort")) > 20, 10000);

        uploadTitled(client, drawings.at(2), QStringLiteral("C"), false);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("https://s.test/c"), 30000);
        QCOMPARE(titles(), (QStringList{"A", "B", "C"}));
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 2, 20000);
        quit(client);
    }

    // The whole road by hand: Ctrl+Alt+A over a grey window, red picked
    // with Alt+Shift+R and the width 3 with "3", a rectangle dragged, a
    // green pen stroke, Esc and Upload in the ready dialog: the stand-in
    // gets the annotated picture for the chosen team, the link reaches the
    // clipboard, the window goes and the pickers keep what was picked.
    void annotateAndUploadByHotkey()
    {
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        QVERIFY(m_server.setRules({QJsonObject{{"path", path}, {"times", 1}, {"status_word", "S_OK"},
                                               {"response", QJsonObject{{"shorturl", "https://s.test/road"}}}}}));
        preset("Zirko/screenSnapDelay", 0);
        QImage grey(600, 400, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        const QString greyFile = QDir::homePath() + QStringLiteral("/grey.png");
        QVERIFY(grey.save(greyFile));
        QProcess shown;
        shown.start(QStringLiteral("display"), {"-title", "canvas", greyFile});
        QVERIFY(shown.waitForStarted());
        const qulonglong canvas = ClientProcess::findWindow(QStringLiteral("canvas"), 0, 20000);
        QVERIFY(canvas);
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();

        // The key works once this client has grabbed it and enabled the
        // screensnap entries, which comes a little after the signed-in window
        // shows; a press before that is dropped.
        const QString own = QStringLiteral("|%1] ").arg(client.pid());
        const int keycode = XKeysymToKeycode(QX11Info::display(), XK_a);
        QTRY_VERIFY_WITH_TIMEOUT(
            log().contains(own + QStringLiteral("CGlobalShortcutManager::grab : at [1] tmp=(c,%1)").arg(keycode))
                && log().contains(own + QStringLiteral("CMainWindow::updateMenusState : at [1] signedIn== true")),
            60000);
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(canvas)});
        ClientProcess::xdotool({"key", "ctrl+alt+a"});
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("canvas"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(drawing)});
        const QPoint centre = ClientProcess::windowGeometry(drawing).center();
        auto drag = [](const QPoint &from, const QPoint &to) {
            ClientProcess::xdotool({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
            ClientProcess::xdotool({"mousedown", "1"});
            for (int step = 1; step <= 4; ++step) {
                const QPoint at = from + (to - from) * step / 4;
                ClientProcess::xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
            }
            ClientProcess::xdotool({"mouseup", "1"});
        };
        ClientProcess::xdotool({"key", "alt+shift+r", "3"});
        drag(centre - QPoint(50, 30), centre + QPoint(50, 30));
        ClientProcess::xdotool({"key", "p", "alt+shift+g"});
        drag(centre + QPoint(-150, 90), centre + QPoint(-70, 110));
        ClientProcess::xdotool({"key", "Escape"});
        const qulonglong ready =
            ClientProcess::findWindow(QStringLiteral("Screensnap is ready - Zirko screensnap"), client.pid(), 20000);
        QVERIFY2(ready, qPrintable(trail()));
        ClientProcess::sendKeys(ready, {"u"});

        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QStringLiteral("https://s.test/road"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 0, 20000);
        const QList<QJsonObject> uploads = m_server.requestsTo(path).mid(earlier);
        QCOMPARE(uploads.size(), 1);
        QCOMPARE(uploads.at(0).value("fields").toObject().value("company").toString(), QStringLiteral("acme"));
        const QImage sent = QImage::fromData(WebApiStandIn::filePart(uploads.at(0), QStringLiteral("screen")), "JPEG");
        QVERIFY(!sent.isNull());
        // The red frame is the dragged 100 x 60 (the canvas shows the
        // picture at its own size); the green stroke is there too.
        QRect red;
        int green = 0;
        for (int y = 0; y < sent.height(); ++y) {
            for (int x = 0; x < sent.width(); ++x) {
                const QColor c = sent.pixelColor(x, y);
                if (c.red() > 190 && c.green() < 80 && c.blue() < 80)
                    red |= QRect(x, y, 1, 1);
                if (c.green() > 190 && c.red() < 80 && c.blue() < 80)
                    ++green;
            }
        }
        QVERIFY2(qAbs(red.width() - 100) <= 8 && qAbs(red.height() - 60) <= 8,
                 qPrintable(QStringLiteral("red frame %1 x %2").arg(red.width()).arg(red.height())));
        QVERIFY2(green > 40, qPrintable(QString::number(green)));
        const QMap<QString, QString> stored = TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"));
        QCOMPARE(stored.value(QStringLiteral("CToolBarLineWidthWidget/lineWidth")), QStringLiteral("3"));
        QVERIFY(stored.value(QStringLiteral("CToolBarColorWidget/currentColor")).startsWith(QStringLiteral("@Variant(")));
        quit(client);
        TestSupport::stopProcess(shown);
    }

    // Throttled to 8 kbit/s, the upload is given up with Abort while its
    // body is on its way: the connection closes and the window comes back.
    void throttledAbort()
    {
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        QVERIFY(m_server.clearRules());
        presetSpeedLimit(true, 8);
        auto unthrottled = qScopeGuard([this] { presetSpeedLimit(false, 0); });
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int events = m_server.events().size();
        const int given = logLines(QStringLiteral("_q_handleUploadCanceled : at [1] given up")).size();
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        const int progressLines = logLines(QStringLiteral("Upload progress:")).size();
        uploadFromReadyDialog(client, drawing);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains(QStringLiteral("limit 8 store id")), qPrintable(trail()), 20000);
        const qulonglong progress =
            ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), client.pid(), 10000);
        QVERIFY(progress);
        // Some of the body is out.
        QTRY_VERIFY_WITH_TIMEOUT(logLines(QStringLiteral("Upload progress:")).size() > progressLines, 20000);
        QCOMPARE(listedDrawingWindows(), 0);
        QVERIFY(ClientSandbox::pressUntil(progress, QStringLiteral("Escape"), [&] {
            return logLines(QStringLiteral("_q_handleUploadCanceled : at [1] given up")).size() > given;
        }));
        QTRY_COMPARE_WITH_TIMEOUT(closedEvents(events, path).size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(listedDrawingWindows(), 1, 20000);
        QVERIFY(!clipboard().startsWith(QLatin1String("https://s.test/")));
        quit(client);
    }

    // The upload speed limit at 80 kbit/s: on, a body of about 300 KB
    // arrives at that pace; off, at once. The noise is written at the JPEG
    // writer's usual quality 75: at the stored default 100 it takes a
    // megabyte.
    void speedLimit_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void speedLimit()
    {
        QFETCH(bool, on);
        const QString path = QStringLiteral("/client/receiverScreenSnap/");
        QVERIFY(m_server.clearRules());
        presetSpeedLimit(on, 80);
        preset("Snapshots/imageQuality", 75);
        auto unthrottled = qScopeGuard([this] {
            presetSpeedLimit(false, 0);
            preset("Snapshots/imageQuality", 100);
        });
        QProcess shown;
        QVERIFY(showNoise(shown, QSize(920, 720)));
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        const qulonglong drawing = ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid());
        QVERIFY2(drawing, qPrintable(trail()));
        uploadFromReadyDialog(client, drawing);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY2_WITH_TIMEOUT(m_server.requestsTo(path).size() > earlier, qPrintable(trail()), 90000);
        QTRY_VERIFY_WITH_TIMEOUT(clipboard().startsWith(QLatin1String("https://s.test/")), 20000);
        const QJsonObject request = m_server.requestsTo(path).at(earlier);
        const int size = request.value("body_size").toInt();
        const QJsonArray arrivals = request.value("body_arrivals").toArray();
        const int took = arrivals.last().toArray().at(0).toInt();
        const QString figures = QStringLiteral("%1 ms for %2 bytes").arg(took).arg(size);
        QVERIFY2(size >= 250 * 1024 && size <= 400 * 1024, qPrintable(figures));
        // 80 kbit/s: 10 KB a second, so 300 KB take 30 s. Without the limit
        // the same body takes less than half that, however slow the machine.
        const int limited = int(size / 10240.0 * 1000);
        if (on)
            QVERIFY2(took >= int(limited * 0.9), qPrintable(figures));
        else
            QVERIFY2(took < limited / 2, qPrintable(figures));
        quit(client);
        TestSupport::stopProcess(shown);
    }

    // Short URL with the long URL dialog switched off: the clipboard's URL
    // goes to the short link service at once, and its link, when the answer
    // has one, replaces it on the clipboard. The ShortURL page stores the
    // switch.
    void shortUrlWithoutDialog_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("link") << true;
        QTest::newRow("no shorturl") << false;
    }
    void shortUrlWithoutDialog()
    {
        QFETCH(bool, answered);
        const QString path = QStringLiteral("/client/receiver/");
        const QString longUrl = QStringLiteral("https://docs.example.org/a/very/long/path?with=query&and=more");
        QVERIFY(m_server.clearRules());
        if (!answered)
            QVERIFY(m_server.setRules({QJsonObject{{"path", path},
                                                   {"fields", QJsonObject{{"status", "C_LOGIN"}, {"url", longUrl}}},
                                                   {"status_word", "S_OK"}}}));
        preset("ShortUrl/showLongUrlDialog", false);
        auto withDialog = qScopeGuard([this] { preset("ShortUrl/showLongUrlDialog", true); });
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        const int earlier = m_server.requestsTo(path).size();

        // The long URL on the clipboard, held by xclip until another takes it.
        QProcess holder;
        holder.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
        QVERIFY(holder.waitForStarted());
        holder.write(longUrl.toUtf8());
        holder.closeWriteChannel();
        QTRY_COMPARE(clipboard(), longUrl);
        auto stopHolder = qScopeGuard([&holder] { TestSupport::stopProcess(holder); });

        const auto asked = [&] {
            for (const QJsonObject &request : m_server.requestsTo(path).mid(earlier)) {
                if (request.value("fields").toObject().value("url").toString() == longUrl)
                    return request;
            }
            return QJsonObject();
        };
        for (int attempt = 0; attempt < 3 && asked().isEmpty(); ++attempt) {
            ClientProcess::xdotool({"key", "ctrl+alt+u"});
            if (QTest::qWaitFor([&] { return !asked().isEmpty(); }, 10000))
                break;
        }
        const QJsonObject request = asked();
        QVERIFY2(!request.isEmpty(), qPrintable(log().right(2000)));
        QCOMPARE(WebApiStandIn::fieldOrder(request).size(), 8);
        QCOMPARE(request.value("fields").toObject().value("status").toString(), QStringLiteral("C_LOGIN"));
        QCOMPARE(ClientProcess::windowsTitled(QStringLiteral("Zirko ShortURL"), client.pid()), 0);
        if (answered) {
            QTRY_VERIFY_WITH_TIMEOUT(clipboard().startsWith(QLatin1String("https://zrk.example.com/")), 20000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("CShortUrl::handleSessionFinished : short url is empty")),
                                     20000);
            QCOMPARE(clipboard(), longUrl);
        }
        quit(client);
    }

    // The ShortURL page of the preferences stores its switch.
    void shortUrlPage()
    {
        const QString key = QStringLiteral("ShortUrl/showLongUrlDialog");
        ClientProcess client;
        const qulonglong window = startSignedIn(client, true);
        QVERIFY2(window, qPrintable(log().right(3000)));
        // Tools ▸ Preferences, the menu's last entry.
        qulonglong dialog = 0;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            if (choose(client, window, ToolsMenu, QStringLiteral("Up Return")))
                dialog = ClientProcess::findWindow(QStringLiteral("Zirko Team - Preferences"), client.pid(), 10000);
        }
        QVERIFY2(dialog, qPrintable(log().right(2000)));
        const QString shown = QStringLiteral("CSettingsWidget::handleCurrentChanged : at [1] page 8 \"ShortURL\"");
        QVERIFY(QTest::qWaitFor(
            [&] {
                if (log().contains(shown))
                    return true;
                ClientProcess::click(dialog, QPoint(86, 140), 1);
                return false;
            },
            15000));
        const QString applied = QStringLiteral("CMainWindow::readRemindersSettings");
        for (const bool expected : {false, true}) {
            const int before = log().count(applied);
            ClientProcess::click(dialog, QPoint(293, 31), 1);
            ClientProcess::click(dialog, QPoint(924, 481), 1); // Apply
            QTRY_VERIFY_WITH_TIMEOUT(log().count(applied) > before, 15000);
            QCOMPARE(TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"))
                         .value(key, QStringLiteral("true")),
                     QString::fromLatin1(expected ? "true" : "false"));
        }
        quit(client);
    }

    // Without a valid company (no contract chosen) no window opens.
    void noValidCompany()
    {
        m_sandbox.reset();
        presetMarketplace();
        ClientProcess client;
        const qulonglong window = startSignedIn(client, false);
        QVERIFY2(window, qPrintable(log().right(3000)));
        QVERIFY(chooseScreensnap(client, window, SnapWholeScreen));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("no valid current company")).isEmpty(), qPrintable(trail()), 20000);
        QCOMPARE(ClientProcess::findWindow(WindowPrefix + QStringLiteral("Whole desktop"), client.pid(), 1000), 0ull);
        QCOMPARE(listedDrawingWindows(), 0);
        quit(client);
    }
};

QTEST_MAIN(CaptureProgramTest)
#include "tst_captureprogram.moc"
