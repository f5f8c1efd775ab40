// A sign-out that comes while a drawing window's dialog is open, through the
// whole program against the web-API stand-in on a display of the test's
// own: a dialog is open when tracking starts and the server answers the
// start-up snapshot with S_AUTHERR. The dialog and its window close, the
// user is signed out, and the program goes on until told to quit; so too
// when the ShortURL box of Ctrl+Alt+U was open above the dialog, and is
// closed only after the sign-out, and when the dialog was opened from the
// menu of a tool bar button, its loop inside the menu's.
#include <QtTest>

#include <csignal>

#include <QColor>
#include <QImage>
#include <QJsonObject>

#include "screensnaptools.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"
#include "testpaths.h"

using ScreensnapTools::chooseScreensnap;

namespace {
const QString ReceiverPath = QStringLiteral("/client/receiver/");
const QString SaveLocally = QStringLiteral("Save locally - Zirko Screensnap");
const QString Drawing = QStringLiteral("Zirko Screensnap - Whole desktop");
const QString ShortUrl = QStringLiteral("Zirko ShortURL");
// The drawing colour the client starts with: its swatch in the tool bar is
// found by it.
const QColor Swatch(255, 0, 255);

// The colour swatch's menu button, just right of the swatch, in the drawing
// window; null when the swatch is not seen in the window's top band (menu
// and tool bars, above the picture).
QPoint colourMenuButton(qulonglong drawing)
{
    const QImage shot(WindowProbe::grab(drawing, QStringLiteral("signoutprogram-toolbar")));
    QRect swatch;
    for (int y = 0; y < qMin(shot.height(), 120); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == Swatch.rgb())
                swatch |= QRect(x, y, 1, 1);
        }
    }
    if (swatch.isEmpty() || swatch.width() > 80 || swatch.height() > 80)
        return {};
    // The button is 16 wide, after the layout's spacing.
    return QPoint(swatch.right() + 10, swatch.center().y());
}
} // namespace

class SignOutProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    QString log() const { return m_sandbox.log(); }
    QString trail(ClientProcess &client) const
    {
        return log().split(QLatin1Char('\n')).filter(QStringLiteral("Screensnap")).join(QLatin1Char('\n')).right(700)
            + QLatin1Char('\n') + client.errorText().right(300);
    }

    // A client signed in as bob, a drawing window of the whole desktop
    // open with the given tool; the window, else 0.
    qulonglong startWithDrawing(ClientProcess &client, const QString &tool)
    {
        m_sandbox.reset();
        const QVariantMap settings = m_server.marketplaceSettings();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            ClientProcess::presetSetting(m_sandbox.configDir(), it.key(), it.value());
        m_sandbox.presetStandIn(m_server.url(ReceiverPath), m_server.url("/api/auth/v1/login"));
        ClientProcess::presetSetting(m_sandbox.configDir(), QStringLiteral("Screensnap/setupTool"), true);
        ClientProcess::presetSetting(m_sandbox.configDir(), QStringLiteral("Screensnap/currentTool"), tool);
        ClientProcess::presetSetting(m_sandbox.configDir(), QStringLiteral("CToolBarColorWidget/currentColor"), Swatch);
        if (!m_server.clearRules())
            return 0;
        // Whole stacks for the leak check, so that the waived allocations of
        // Qt Quick's image cache (support/lsan.supp) are recognised.
        TestSupport::addSanitizerOptions(client.process(), QStringLiteral("fast_unwind_on_malloc=0"));
        const qulonglong window =
            m_sandbox.startSignedIn(client, ClientSandbox::signInScript("bob", "B0b pass", "Acme branding"));
        if (!window || !chooseScreensnap(client, window, 0))
            return 0;
        return ClientProcess::findWindow(Drawing, client.pid());
    }
    // Tracking starts; the server no longer knows the user when the
    // start-up snapshot comes. The global hotkey reaches the tracker past
    // the modal dialogs; it is pressed until the tracker has heard it (the
    // grab may come a little after the window shows). True once signed out.
    bool signOutByServer(ClientProcess &client)
    {
        if (!m_server.setRules({QJsonObject{{"path", ReceiverPath},
                                            {"fields", QJsonObject{{"status", "C_NORMAL"}}},
                                            {"status_word", "S_AUTHERR"}}}))
            return false;
        const QString started = QStringLiteral("|%1] CActionPrivate::_q_handleActivate \"Start tracking time\"")
                                    .arg(client.pid());
        const bool tracking = QTest::qWaitFor(
            [&] {
                if (log().contains(started))
                    return true;
                ClientProcess::xdotool({"key", "ctrl+alt+Page_Up"});
                return false;
            },
            30000);
        const QString signedOut = QStringLiteral("|%1] CTeamRoomPrivate::_q_handleSignoutAction : sign out").arg(client.pid());
        return tracking && QTest::qWaitFor([&] { return log().contains(signedOut); }, 60000);
    }
    // Still running with its main window; then it quits when told.
    void livesAndQuits(ClientProcess &client)
    {
        QCOMPARE(client.process().state(), QProcess::Running);
        QVERIFY(ClientProcess::findWindow(QStringLiteral("Zirko Team"), client.pid(), 10000));
        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY2(client.waitForFinished(30000), qPrintable(trail(client)));
        QCOMPARE(client.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(client.process().exitCode() == 0, qPrintable(client.errorText().right(900)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }
    // The client's log stays with the build's test artefacts.
    void cleanup()
    {
        const QString artefacts = TestPaths::artefacts();
        QDir().mkpath(artefacts);
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString copy = artefacts + QStringLiteral("/signoutprogram-") + name + QStringLiteral(".log");
        QFile::remove(copy);
        QFile::copy(m_sandbox.logFile(), copy);
    }

    void signOutDuringSaveLocally()
    {
        ClientProcess client;
        const qulonglong drawing = startWithDrawing(client, QStringLiteral("Pen"));
        QVERIFY2(drawing, qPrintable(trail(client)));
        qulonglong dialog = 0;
        for (int attempt = 0; attempt < 5 && !dialog; ++attempt) {
            ClientProcess::sendKeys(drawing, {"ctrl+s"});
            dialog = ClientProcess::findWindow(SaveLocally, client.pid(), 3000);
        }
        QVERIFY2(dialog, qPrintable(trail(client)));

        // Signed out: the dialog and its window are gone, the program runs.
        QVERIFY2(signOutByServer(client), qPrintable(trail(client)));
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(SaveLocally, client.pid()), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(Drawing, client.pid()), 0, 20000);
        livesAndQuits(client);
    }

    // The dialog, then the ShortURL box above it (plain text on the
    // clipboard), then the sign-out; the box is closed last. The window
    // goes once the box and its dialog have returned, and the program
    // lives on.
    void signOutUnderShortUrlBox_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("title");
        QTest::newRow("save locally") << "Pen" << "ctrl+s" << SaveLocally;
        QTest::newRow("text tool") << "Text" << "click" << "Text - Zirko Screensnap";
        QTest::newRow("callout") << "Callout" << "drag" << "Text - Zirko Screensnap";
        QTest::newRow("custom pen width") << "Pen" << "w" << "Pen width - Zirko screensnap";
        QTest::newRow("custom colour from the tool bar menu") << "Pen" << "colour menu" << "Select color";
    }
    void signOutUnderShortUrlBox()
    {
        QFETCH(QString, tool);
        QFETCH(QString, opening);
        QFETCH(QString, title);
        // Not a URL: Ctrl+Alt+U shows its box.
        QProcess holder;
        holder.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
        QVERIFY(holder.waitForStarted());
        holder.write("plain text, no address");
        holder.closeWriteChannel();
        auto stopHolder = qScopeGuard([&holder] { TestSupport::stopProcess(holder); });

        ClientProcess client;
        const qulonglong drawing = startWithDrawing(client, tool);
        QVERIFY2(drawing, qPrintable(trail(client)));
        const QRect area = ClientProcess::windowGeometry(drawing);
        const QPoint centre(area.width() / 2, area.height() / 2);
        const QString at = QString::number(drawing);
        qulonglong dialog = 0;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            ClientProcess::xdotool({"windowactivate", "--sync", at});
            if (opening == QLatin1String("colour menu")) {
                const QPoint button = colourMenuButton(drawing);
                QVERIFY2(!button.isNull(), "no colour swatch in the tool bar");
                // Its last entry but one, the Highlighter being the last.
                QVERIFY2(ClientProcess::chooseFromMenu(client.pid(), drawing, button, QStringLiteral("Up Up Return"), 1),
                         qPrintable(trail(client)));
            } else if (opening == QLatin1String("click")) {
                ClientProcess::click(drawing, centre, 1);
            } else if (opening == QLatin1String("drag")) {
                const QPoint end = centre + QPoint(80, 40);
                ClientProcess::xdotool({"mousemove", "--sync", "--window", at, QString::number(centre.x()),
                                        QString::number(centre.y())});
                ClientProcess::xdotool({"mousedown", "1"});
                ClientProcess::xdotool({"mousemove", "--sync", "--window", at, QString::number(end.x()),
                                        QString::number(end.y())});
                ClientProcess::xdotool({"mouseup", "1"});
            } else {
                ClientProcess::sendKeys(drawing, {opening});
            }
            dialog = ClientProcess::findWindow(title, client.pid(), 10000);
        }
        QVERIFY2(dialog, qPrintable(trail(client)));

        qulonglong box = 0;
        for (int attempt = 0; attempt < 6 && !box; ++attempt) {
            ClientProcess::xdotool({"key", "ctrl+alt+u"});
            box = ClientProcess::findWindow(ShortUrl, client.pid(), 5000);
        }
        QVERIFY2(box, qPrintable(trail(client)));

        // Signed out: the dialog and its window are gone from the screen,
        // the box above is still open.
        QVERIFY2(signOutByServer(client), qPrintable(trail(client)));
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(title, client.pid()), 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(Drawing, client.pid()), 0, 20000);
        QVERIFY2(ClientProcess::windowsTitled(ShortUrl, client.pid()) > 0, qPrintable(trail(client)));

        // The window waits for the box above its dialog.
        const QString gone = QStringLiteral("|%1] CDrawingWindow::~CDrawingWindow : at [1]").arg(client.pid());
        QVERIFY2(!log().contains(gone), "the window went while a box above its dialog was open");

        // Every such box closed (a slow first press may have opened two):
        // the window goes, the program lives.
        const auto running = [&] { return client.process().state() == QProcess::Running; };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const qulonglong open = ClientProcess::findWindow(ShortUrl, client.pid(), 0);
                         if (!open || !running())
                             return true;
                         ClientProcess::sendKeys(open, {"Return"});
                         // A box still open is pressed again on the next round.
                         (void)QTest::qWaitFor(
                             [&] { return !running() || !ClientProcess::windowsOf(client.pid(), true).contains(open); },
                             10000);
                         return false;
                     },
                     60000),
                 qPrintable(trail(client)));
        QTRY_VERIFY2_WITH_TIMEOUT(log().contains(gone) || !running(), qPrintable(trail(client)), 30000);
        livesAndQuits(client);
    }
};

QTEST_MAIN(SignOutProgramTest)
#include "tst_signoutprogram.moc"
