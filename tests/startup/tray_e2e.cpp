#include <QtTest>

#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"

// The whole program beside a system tray (trayer) and without one, on a
// display of the test's own with openbox, in a D-Bus session that has no
// StatusNotifier watcher, so the toolkit embeds its icon the XEmbed way.
class TrayEndToEndTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_folder;
    QProcess m_trayer;

    QString log() const { return m_folder.log(); }
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(10000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    static QList<qulonglong> windowsOf(qint64 pid, bool visibleOnly)
    {
        return ClientProcess::windowsOf(pid, visibleOnly);
    }
    static QRect geometry(qulonglong window) { return ClientProcess::windowGeometry(window); }
    // The windows inside ancestor in "xwininfo -root -tree".
    static QList<qulonglong> insideInTree(qulonglong ancestor)
    {
        const QStringList lines = run(QStringLiteral("xwininfo"), {"-root", "-tree"}).split(QLatin1Char('\n'));
        const QString ancestorId = QStringLiteral("0x") + QString::number(ancestor, 16) + QLatin1Char(' ');
        auto indent = [](const QString &line) {
            int i = 0;
            while (i < line.size() && line.at(i) == QLatin1Char(' '))
                ++i;
            return i;
        };
        QList<qulonglong> inside;
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).trimmed().startsWith(ancestorId))
                continue;
            const int depth = indent(lines.at(i));
            for (int j = i + 1; j < lines.size() && (lines.at(j).trimmed().isEmpty() || indent(lines.at(j)) > depth); ++j) {
                const QString id = lines.at(j).trimmed().section(QLatin1Char(' '), 0, 0);
                if (id.startsWith(QLatin1String("0x")))
                    inside << id.mid(2).toULongLong(nullptr, 16);
            }
        }
        return inside;
    }
    qulonglong startTrayer()
    {
        m_trayer.start(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                                  "--height", "24", "--SetDockType", "true", "--expand", "false"});
        if (!m_trayer.waitForStarted(5000))
            return 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString found =
                ClientProcess::xdotool({"search", "--all", "--pid", QString::number(m_trayer.processId()), "--name", "^panel$"});
            if (!found.isEmpty())
                return found.split(QLatin1Char('\n')).first().toULongLong();
            QTest::qWait(100);
        }
        return 0;
    }
    // Finds the client's window inside the tray's panel.
    qulonglong trayIcon(qint64 pid, qulonglong panel)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const QList<qulonglong> inside = insideInTree(panel);
            for (qulonglong window : windowsOf(pid, false)) {
                if (inside.contains(window))
                    return window;
            }
            QTest::qWait(200);
        }
        return 0;
    }
    static void click(qulonglong window, int button) { ClientProcess::click(window, QPoint(8, 8), button); }
    static void chooseFromMenu(qint64 pid, qulonglong window, const QString &keys)
    {
        QVERIFY(ClientProcess::chooseFromMenu(pid, window, QPoint(8, 8), keys));
    }
    static void drag(qulonglong window, const QPoint &to)
    {
        ClientProcess::xdotool({"mousemove", "--sync", "--window", QString::number(window), "8", "8"});
        ClientProcess::xdotool({"mousedown", "1"});
        // Several steps, as a hand would move.
        const QRect from = geometry(window);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from.topLeft() + QPoint(8, 8) + (to - from.topLeft() - QPoint(8, 8)) * step / 4;
            ClientProcess::xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(50);
        }
        ClientProcess::xdotool({"mouseup", "1"});
        QTest::qWait(200);
    }

private slots:
    void initTestCase() { QVERIFY(m_display.isValid()); }

    void init()
    {
        m_folder.reset();
        ClientProcess::presetSetting(m_folder.configDir(), "General/confirmExit", false);
    }

    void cleanup()
    {
        if (m_trayer.state() != QProcess::NotRunning) {
            m_trayer.terminate();
            if (!m_trayer.waitForFinished(3000)) {
                m_trayer.kill();
                m_trayer.waitForFinished(3000);
            }
        }
    }

    void iconInTheTraySwitchesTracking()
    {
        const qulonglong panel = startTrayer();
        QVERIFY(panel);
        ClientProcess::presetSetting(m_folder.configDir(), "General/doubleClickOnTrayIconAction", "Switch_time_tracking");
        // The verdict at the end ends the program: long enough for the clicks.
        const QString script = m_folder.writeScript("ping tray_icon cached\nping tray_icon\nwait 20\n");

        ClientProcess client;
        client.start(m_folder.plainStart() + QStringList{"--automated-test", script});
        QVERIFY2(ClientProcess::findWindow("Zirko Team", client.pid()), qPrintable(client.errorText()));
        QTRY_VERIFY(log().contains(QLatin1String("TrayManager: sys tray is available = true")));
        const qulonglong icon = trayIcon(client.pid(), panel);
        QVERIFY2(icon, qPrintable(run(QStringLiteral("xwininfo"), {"-root", "-tree"})));

        click(icon, 1);
        QTRY_VERIFY(log().contains(QLatin1String("_q_handleSystemTrayIconActivated : at [1] request 2")));
        QVERIFY(log().contains(QLatin1String("event type  ZirkoEvent::ChangeTTStateRequest")));

        // The script's three-word ping is answered, the two-word one is not.
        QTRY_VERIFY_WITH_TIMEOUT(log().contains(QLatin1String("TEST FAILED (timeout)")), 40000);
        const QStringList answers = log().split(QLatin1Char('\n')).filter(QStringLiteral("sl= (\"pong\""));
        QCOMPARE(answers.size(), 1);
        QVERIFY2(answers.first().endsWith(QLatin1String("(\"pong\", \"tray_icon\", \"cached\", \"false\")")),
                 qPrintable(answers.first()));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    void iconInTheTrayOpensTheWindow()
    {
        const qulonglong panel = startTrayer();
        QVERIFY(panel);
        ClientProcess client;
        client.start(m_folder.plainStart());
        const qulonglong window = ClientProcess::findWindow("Zirko Team", client.pid());
        QVERIFY(window);
        const qulonglong icon = trayIcon(client.pid(), panel);
        QVERIFY2(icon, qPrintable(QString::number(panel, 16) + QStringLiteral(" / ")
                                  + ClientProcess::xdotool({"search", "--pid", QString::number(client.pid())})
                                  + run(QStringLiteral("xwininfo"), {"-root", "-tree"})));
        ClientProcess::xdotool({"windowminimize", "--sync", QString::number(window)});
        QTRY_VERIFY(!windowsOf(client.pid(), true).contains(window));

        click(icon, 1);
        QTRY_VERIFY_WITH_TIMEOUT(windowsOf(client.pid(), true).contains(window), 10000);
        QTRY_COMPARE(ClientProcess::xdotool({"getactivewindow"}).trimmed().toULongLong(), window);
        QVERIFY(log().contains(QLatin1String("_q_handleSystemTrayIconActivated : at [2] open the team room")));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }

    void desktopPixmapWithoutTray()
    {
        QPoint left;
        {
            ClientProcess client;
            client.start(m_folder.plainStart());
            QVERIFY(ClientProcess::findWindow("Zirko Team", client.pid()));
            QTRY_VERIFY(log().contains(QLatin1String("TrayManager: sys tray is available = false")));
            // One warning line says where the status icon went; the program's
            // standard error is its log file once logging has started.
            QCOMPARE(log().count(QLatin1String("zirko-team: no system tray is running")), 1);
            const qulonglong pixmap = ClientProcess::desktopPixmap(client.pid());
            QVERIFY(pixmap);
            QCOMPARE(geometry(pixmap), QRect(0, 0, 16, 16));
            const QString properties = run(QStringLiteral("xprop"), {"-id", QString::number(pixmap)});
            QVERIFY2(properties.contains(QLatin1String("_NET_WM_STATE_ABOVE")), qPrintable(properties));
            QVERIFY2(QRegularExpression(QStringLiteral("_MOTIF_WM_HINTS\\(_MOTIF_WM_HINTS\\) = 0x2, 0x[0-9a-f]+, 0x0,"))
                         .match(properties)
                         .hasMatch(),
                     qPrintable(properties));

            // "Move icon" is the menu's first entry; a drag then moves the icon.
            chooseFromMenu(client.pid(), pixmap, QStringLiteral("Down Return"));
            drag(pixmap, QPoint(300, 200));
            QTRY_COMPARE(geometry(pixmap).topLeft(), QPoint(292, 192));
            // Towards negative coordinates it stops at 0.
            chooseFromMenu(client.pid(), pixmap, QStringLiteral("Down Return"));
            drag(pixmap, QPoint(2, 2));
            QTRY_COMPARE(geometry(pixmap).topLeft(), QPoint(0, 0));
            // The release ended move mode: a drag now is a click.
            drag(pixmap, QPoint(200, 200));
            QCOMPARE(geometry(pixmap).topLeft(), QPoint(0, 0));
            QTRY_VERIFY(log().contains(QLatin1String("_q_handleSystemTrayIconActivated : at [2] open the team room")));

            chooseFromMenu(client.pid(), pixmap, QStringLiteral("Down Return"));
            drag(pixmap, QPoint(158, 128));
            QTRY_COMPARE(geometry(pixmap).topLeft(), QPoint(150, 120));
            left = geometry(pixmap).topLeft();

            // The window manager's close is refused.
            ClientProcess::xdotool({"windowactivate", "--sync", QString::number(pixmap)});
            ClientProcess::xdotool({"key", "alt+F4"});
            QTRY_VERIFY(log().contains(QLatin1String("CDesktopPixmap::closeEvent : at [1] closable == false")));
            QVERIFY(windowsOf(client.pid(), true).contains(pixmap));

            // The last entry is the tray menu's Exit (no question asked here).
            chooseFromMenu(client.pid(), pixmap, QStringLiteral("Up Return"));
            QVERIFY(client.waitForFinished());
            QCOMPARE(client.process().exitCode(), 0);
        }
        ClientProcess again;
        again.start(m_folder.plainStart());
        const qulonglong pixmap = ClientProcess::desktopPixmap(again.pid());
        QVERIFY(pixmap);
        QCOMPARE(geometry(pixmap).topLeft(), left);
        again.process().terminate();
        QVERIFY(again.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(TrayEndToEndTest)
#include "tray_e2e.moc"
