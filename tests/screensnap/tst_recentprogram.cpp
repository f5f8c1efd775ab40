// "Recent Screensnaps..." in the whole program, signed in against the
// web-API stand-in on a display of the test's own (openbox), driven from
// the keyboard as a user without a mouse would: the box while the user has
// no index, then one window over an index whose last entry is cut, which a
// second request does not duplicate; Copy of two checked rows read back
// with xclip; View with a stub viewer that logs its arguments; Upload only
// while an unlinked row is checked, refused without a password, and again
// to the team with the local copy removed; a title that looks like markup
// shown as text in the details, the drawing window and its properties
// (with their date); a missing viewer's box leading to the Screensnap page
// of the preferences, its red command, reset and Apply.
//
// One client runs through the whole test; each step leaves the focus in
// the table for the next one.
#include <QtTest>

#include <csignal>
#include <memory>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnaptools.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/grabbedimage.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"
#include "support/windowprobe.h"

namespace {
// "Recent Screensnaps..." counted from the first entry of Tools ▸ Screensnap.
const int RecentEntry = 4;
const QString RecentTitle = QStringLiteral("Recent screensnaps - Zirko Screensnap");
const QString PreferencesTitle = QStringLiteral("Zirko Team - Preferences");
const QString SnapPath = QStringLiteral("/client/receiverScreenSnap/");
const QString MarkupTitle = QStringLiteral("<img src=x>");
// The preferences dialog has a fixed size: its tree rows (all expanded)
// and buttons keep their places.
const int FirstRowY = 21;
const int RowHeight = 17;
const int ScreensnapRow = 5;
const int AdvancedGeneralRow = 9;
const QPoint ApplyButton(924, 481);
const QPoint ResetAllButton(381, 434);
const QPoint ConfirmExitCheck(330, 79); // General: "Confirm exit"
// From the table: description, short URL, saved path, Browse, Copy, then
// Upload while it is enabled, View, then Draw while it is enabled.
const int TabsToCopy = 5;
const int TabsToView = 6; // Upload disabled
const int TabsToDraw = 7; // Upload disabled

QStringList repeated(const QString &key, int times)
{
    QStringList keys;
    for (int i = 0; i < times; ++i)
        keys << key;
    return keys;
}
} // namespace

class RecentProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;
    QTemporaryDir m_files;
    std::unique_ptr<ClientProcess> m_client;
    qulonglong m_recent = 0;

    QStringList logLines(const QString &text) const { return m_sandbox.log().split(QLatin1Char('\n')).filter(text); }
    // The client's last lines, without the chat's and the tray's, which
    // go on all the time with no chat server here.
    QString trail() const
    {
        static const QRegularExpression kept(
            QStringLiteral("^(?!.*(ZirkoEventManager|CTrayManager|CXmpp|ChatStatus|OwnTile))"));
        const QStringList lines = m_sandbox.log().split(QLatin1Char('\n')).filter(kept);
        return lines.mid(qMax(0, lines.size() - 40)).join(QLatin1Char('\n'));
    }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }
    QString viewer() const { return m_files.filePath("viewer"); }
    QString viewerLog() const { return m_files.filePath("viewer.log"); }
    QString savedCopy() const { return QDir::homePath() + QStringLiteral("/shots/c d.png"); }
    QString markupCopy() const { return QDir::homePath() + QStringLiteral("/a b.png"); }

    // The index as a store of the test's own reads it now.
    struct Entry
    {
        int row = -1;
        QString localPath;
        QString pixmapPath;
        QString shortUrl;
    };
    static Entry entry(const QString &title)
    {
        CRecentScreensnapsModel store;
        store.loadScreensnaps();
        Entry found;
        for (int row = 0; row < store.rowCount(); ++row) {
            const QModelIndex index = store.index(row);
            if (store.title(index) == title)
                found = {row, store.localPath(index), store.pixmapPath(index), store.shortUrl(index)};
        }
        return found;
    }

    // Keys to the window that has the focus; the recent window is made
    // active first when another one is.
    void keys(const QStringList &names) const
    {
        if (ClientProcess::activeWindowTitle() != RecentTitle)
            ClientProcess::sendKeys(m_recent, names);
        else
            ClientProcess::xdotool(QStringList{"key", "--delay", "40"} + names);
    }
    // From the table: the quick search gets text (the title column is the
    // searched one), and the focus goes back to the table, whose first
    // shown row becomes current.
    void pick(const QString &text) const
    {
        keys({"shift+Tab", "shift+Tab", "ctrl+a", "BackSpace"});
        if (!text.isEmpty())
            ClientProcess::xdotool({"type", "--delay", "40", text});
        keys({"Tab", "Tab"});
    }
    static QByteArray clipboard()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        xclip.waitForFinished(10000);
        return xclip.readAllStandardOutput();
    }
    static void clearClipboard()
    {
        QProcess::execute(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", "/dev/null"});
    }
    QStringList viewerArguments() const
    {
        QStringList lines = ClientSandbox::readText(viewerLog()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
    // A new window of the client after the keys, 0 when none came.
    qulonglong keysOpen(const QStringList &names) const
    {
        const QList<qulonglong> before = ClientProcess::windowsOf(m_client->pid(), true);
        keys(names);
        return ClientProcess::newWindow(m_client->pid(), before, true);
    }
    // The client's mapped window with exactly this title (xdotool's search
    // would read markup in it as a pattern), 0 when none came.
    qulonglong windowNamed(const QString &title) const
    {
        qulonglong found = 0;
        const bool shown = QTest::qWaitFor(
            [&] {
                for (qulonglong window : ClientProcess::windowsOf(m_client->pid(), true)) {
                    if (ClientProcess::xdotool({"getwindowname", QString::number(window)}) == title)
                        found = window;
                }
                return found != 0;
            },
            20000);
        return shown ? found : 0;
    }
    int count(const QString &text) const { return m_sandbox.log().count(text); }
    // Clicks a row of the preferences tree until the log says its page is
    // shown.
    bool showRow(qulonglong dialog, int row, const QString &shown) const
    {
        const int before = count(shown);
        return QTest::qWaitFor(
            [&] {
                if (count(shown) > before)
                    return true;
                ClientProcess::click(dialog, QPoint(70, FirstRowY + row * RowHeight), 1);
                return false;
            },
            15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
        QVERIFY(m_files.isValid());
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
        m_sandbox.reset();
        QDir(QDir::homePath() + QStringLiteral("/.zirko/cache/screensnaps")).removeRecursively();
        const QVariantMap settings = m_server.marketplaceSettings();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            preset(it.key(), it.value());
        preset("ZirkoServerTemplates/SnapshotPath", m_server.url("/client/receiver/").toString());
        preset("ZirkoServerTemplates/SessionIdPath", m_server.url("/api/auth/v1/login").toString());
        preset("Advanced/General/displaySecurityWarnings", false);
        preset("General/confirmExit", false);
        preset("TimeTracking/askForNewMemoEveryStart", false);
        preset("Snapshots/enableSnapshotNotification", false);
        // The quick search looks in the titles; uploads go to the team.
        preset("CRecentScreensnapsDialog/searchColumn", 1);
        preset("Screensnap/currentPermissions", "Team");
        preset("Screensnap/viewCommand", viewer() + QStringLiteral(" %1"));
        // Logs one argument a line, then ends.
        QFile script(viewer());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + viewerLog().toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    void cleanupTestCase()
    {
        if (!m_client)
            return;
        ::kill(pid_t(m_client->pid()), SIGQUIT);
        QVERIFY(m_client->waitForFinished(30000));
    }

    void openRecent()
    {
        m_client = std::make_unique<ClientProcess>();
        ClientProcess &client = *m_client;
        const qulonglong window = m_sandbox.startSignedIn(
            client, ClientSandbox::signInScript("bob", "B0b pass", QStringLiteral("Acme branding")));
        QVERIFY2(window, qPrintable(m_sandbox.log().right(3000)));

        // No index yet: the box names the user.
        QVERIFY(ScreensnapTools::chooseScreensnap(client, window, RecentEntry));
        const qulonglong box = ClientProcess::findWindow(QStringLiteral("Zirko Screensnap"), client.pid(), 20000);
        QVERIFY2(box, qPrintable(trail()));
        QCOMPARE(ClientProcess::windowsTitled(RecentTitle, client.pid()), 0);
        ClientProcess::sendKeys(box, {"Return"});
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(QStringLiteral("Zirko Screensnap"), client.pid()), 0,
                                  10000);

        // Three entries written here (one saved in a folder with blanks,
        // one uploaded, one with markup for a title), then the bytes of a
        // fourth cut short.
        {
            CUserData::setUserIdReceived(QStringLiteral("bob"));
            CRecentScreensnapsModel store;
            QPixmap picture(30, 20);
            picture.fill(Qt::red);
            QVERIFY(QDir().mkpath(QFileInfo(savedCopy()).path()));
            QVERIFY(picture.save(markupCopy()));
            QVERIFY(picture.save(savedCopy()));
            store.addScreensnap(markupCopy(), QStringLiteral("acme"), MarkupTitle, MarkupTitle, picture);
            const quint64 id = store.addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("Second"),
                                                   QString(), picture);
            store.setShortUrl(id, QStringLiteral("https://s.test/two"));
            store.addScreensnap(savedCopy(), QStringLiteral("acme"), QStringLiteral("Third"), QString(), picture);
            store.submit();
        }
        const QString index = CRecentScreensnapsModel::indexFilePath();
        QVERIFY(index.startsWith(QDir::homePath()));
        {
            QFile file(index);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray::fromHex("0000000000000004000000"));
        }

        QVERIFY(ScreensnapTools::chooseScreensnap(client, window, RecentEntry));
        m_recent = ClientProcess::findWindow(RecentTitle, client.pid(), 20000);
        QVERIFY2(m_recent, qPrintable(trail()));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("recent screensnaps: 3")).isEmpty(), qPrintable(trail()),
                                  10000);
        QVERIFY2(!logLines(QStringLiteral("read error of item")).isEmpty(), qPrintable(trail()));

        // A second request leaves the one window.
        QVERIFY(ScreensnapTools::chooseScreensnap(client, window, RecentEntry));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("_q_showRecentScreensnaps : at [1] already open")).isEmpty(),
                                  qPrintable(trail()), 10000);
        QCOMPARE(ClientProcess::windowsTitled(RecentTitle, client.pid()), 1);
        // The cut entry's bytes stay until the next write sets them aside.
        QVERIFY(QFileInfo::exists(index));
    }

    // Two rows checked with Space: their link and path, a line feed
    // between and none at the end.
    void copy()
    {
        QVERIFY(m_recent);
        // The window opens in its quick search, the table two tabs on.
        keys({"Tab", "Tab"});
        pick(QStringLiteral("Second"));
        keys({"space"});
        pick(QStringLiteral("Third"));
        keys({"space"});
        pick(QString());
        clearClipboard();
        keys(repeated("Tab", TabsToCopy) << "space");
        const QByteArray expected = QByteArrayLiteral("https://s.test/two\n") + savedCopy().toUtf8();
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), expected, 10000);
        // Back to the table; only the uploaded row stays checked.
        keys(repeated("shift+Tab", TabsToCopy));
        pick(QStringLiteral("Third"));
        keys({"space"});
    }

    // View with only an uploaded row checked (so Upload is disabled and
    // the tabs reach View): a path with blanks arrives as one argument; an
    // entry without a saved copy shows its picture copy.
    void view_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("pictureCopy");
        QTest::newRow("path with blanks") << "Third" << false;
        QTest::newRow("uploaded: picture copy") << "Second" << true;
    }
    void view()
    {
        QFETCH(QString, title);
        QFETCH(bool, pictureCopy);
        const Entry shown = entry(title);
        const QString path = pictureCopy ? shown.pixmapPath : shown.localPath;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QFile::remove(viewerLog());
        pick(title);
        keys(repeated("Tab", TabsToView) << "space");
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(viewerLog()) && !viewerArguments().isEmpty(), qPrintable(trail()),
                                  10000);
        QCOMPARE(viewerArguments(), QStringList{path});
        keys(repeated("shift+Tab", TabsToView));
    }

    // Upload, enabled by checking the row never uploaded: Password without
    // a password is refused and sends nothing; then Team with "Remove local
    // file after upload", refused by the server: the user's file stays; and
    // again, linked this time: the local copy goes, the picture copy stays.
    void upload()
    {
        const int earlier = m_server.requestsTo(SnapPath).size();
        const Entry before = entry(QStringLiteral("Third"));
        QCOMPARE(before.localPath, savedCopy());
        // Only the row never uploaded checked.
        pick(QStringLiteral("Second"));
        keys({"space"});
        pick(QStringLiteral("Third"));
        keys({"space"});
        // Enabled, Upload is where View was.
        qulonglong asked = keysOpen(repeated("Tab", TabsToView) << "space");
        QVERIFY2(asked, qPrintable(trail()));
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::windowsTitled(QStringLiteral("Upload to Zirko - Zirko Screensnap"),
                                                               m_client->pid()),
                                  1, 10000);
        // The first radio has the focus; Down twice chooses Password.
        const QString refused = QStringLiteral("CPermissionsDialog::accept : at [1] password is empty");
        const QList<qulonglong> shown = ClientProcess::windowsOf(m_client->pid(), true);
        ClientProcess::sendKeys(asked, {"Down", "Down", "Return"});
        const qulonglong box = ClientProcess::newWindow(m_client->pid(), shown, true);
        QVERIFY2(box, qPrintable(trail()));
        QCOMPARE(ClientProcess::windowsTitled(QStringLiteral("Upload to Zirko - Zirko Screensnap"), m_client->pid()), 1);
        QVERIFY(ClientSandbox::pressUntil(box, QStringLiteral("Return"), [&] {
            return !ClientProcess::windowsOf(m_client->pid(), true).contains(box);
        }));
        QTRY_VERIFY2_WITH_TIMEOUT(count(refused) == 1, qPrintable(trail()), 10000);
        QVERIFY(ClientSandbox::pressUntil(asked, QStringLiteral("Escape"), [&] {
            return !ClientProcess::windowsOf(m_client->pid(), true).contains(asked);
        }));

        // Again, to the team (the kind preset), with the local copy removed;
        // the server refuses it.
        QVERIFY(m_server.setRules({QJsonObject{{"path", SnapPath}, {"times", 1}, {"fields", QJsonObject{{"title", "Third"}}},
                                               {"status_word", "S_ERROR"}, {"errmsg", "quota"}}}));
        const QString failed = QStringLiteral("upload failed: \"quota\"");
        const int failures = count(failed);
        asked = keysOpen({"space"});
        QVERIFY2(asked, qPrintable(trail()));
        // From the first radio: Set, the check box (checked), then OK.
        ClientProcess::sendKeys(asked, {"Tab", "Tab", "space", "Tab", "space"});
        QTRY_VERIFY2_WITH_TIMEOUT(count(failed) > failures, qPrintable(trail()), 20000);
        QVERIFY(QFileInfo::exists(savedCopy()));
        QCOMPARE(entry(QStringLiteral("Third")).localPath, savedCopy());
        QVERIFY(entry(QStringLiteral("Third")).shortUrl.isEmpty());
        // Its error closed with Return; Upload went off with the selection,
        // the focus on to View: back to the table, and the row checked again.
        const qulonglong error = ClientProcess::findWindow(QStringLiteral("Uploading - Zirko Screensnap"), m_client->pid(), 10000);
        QVERIFY2(error, qPrintable(trail()));
        QVERIFY(ClientSandbox::pressUntil(error, QStringLiteral("Return"), [&] {
            return !ClientProcess::windowsOf(m_client->pid(), true).contains(error);
        }));
        keys(repeated("shift+Tab", TabsToView));
        pick(QStringLiteral("Third"));
        keys({"space"});
        asked = keysOpen(repeated("Tab", TabsToView) << "space");
        QVERIFY2(asked, qPrintable(trail()));
        ClientProcess::sendKeys(asked, {"Tab", "Tab", "space", "Tab", "space"});
        QTRY_VERIFY2_WITH_TIMEOUT(m_server.requestsTo(SnapPath).size() > earlier + 1, qPrintable(trail()), 20000);
        const QList<QJsonObject> uploads = m_server.requestsTo(SnapPath).mid(earlier);
        // The one refused without a password sent nothing: these are the
        // refused upload and this one.
        QCOMPARE(uploads.size(), 2);
        const QJsonObject fields = uploads.at(1).value("fields").toObject();
        QCOMPARE(fields.value("permissions").toString(), QStringLiteral("team"));
        QCOMPARE(fields.value("title").toString(), QStringLiteral("Third"));
        QTRY_VERIFY_WITH_TIMEOUT(!entry(QStringLiteral("Third")).shortUrl.isEmpty(), 20000);
        const Entry after = entry(QStringLiteral("Third"));
        QCOMPARE(after.localPath, QString());
        QVERIFY(!QFileInfo::exists(savedCopy()));
        QCOMPARE(after.pixmapPath, before.pixmapPath);
        QVERIFY(QFileInfo::exists(after.pixmapPath));
        // Back to the table from Upload.
        keys(repeated("shift+Tab", TabsToView));
    }

    // Markup in a title and description is text: copied from the details,
    // in the drawing window's title, and in its properties, whose date is
    // the drawing window's, month first.
    void markupTitle()
    {
        pick(QStringLiteral("img"));
        WindowProbe::grab(m_recent, QStringLiteral("recent-markup-title"));
        clearClipboard();
        keys({"Tab", "ctrl+a", "ctrl+c"});
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), MarkupTitle.toUtf8(), 10000);
        keys({"shift+Tab"});

        const QDateTime from = QDateTime::currentDateTime().addSecs(-1);
        keys(repeated("Tab", TabsToDraw) << "space");
        const qulonglong drawing = windowNamed(QStringLiteral("Zirko Screensnap - ") + MarkupTitle);
        QVERIFY2(drawing, qPrintable(trail()));
        const QDateTime to = QDateTime::currentDateTime().addSecs(1);
        keys(repeated("shift+Tab", TabsToDraw));

        // Edit ▸ "Screensnap properties...", the second entry from the end.
        qulonglong properties = 0;
        for (int attempt = 0; attempt < 3 && !properties; ++attempt) {
            ClientProcess::xdotool({"windowactivate", "--sync", QString::number(drawing)});
            if (ClientProcess::chooseFromMenu(m_client->pid(), drawing, QPoint(48, 10), QStringLiteral("Up Up Return"),
                                              1))
                properties = ClientProcess::findWindow(QStringLiteral("Properties - Zirko Screensnap"),
                                                       m_client->pid(), 5000);
        }
        QVERIFY2(properties, qPrintable(trail()));
        WindowProbe::grab(properties, QStringLiteral("recent-markup-properties"));
        const QRegularExpression dated(QStringLiteral("setCreatedOn : at \\[1\\] \"([^\"]*)\""));
        const QRegularExpressionMatch match = dated.match(m_sandbox.log());
        QVERIFY2(match.hasMatch(), qPrintable(trail()));
        const QDateTime shownOn = QDateTime::fromString(match.captured(1), QStringLiteral("MM/dd/yyyy hh:mm:ss"));
        QVERIFY2(shownOn >= from && shownOn <= to, qPrintable(match.captured(1)));
        // The title line has the focus.
        clearClipboard();
        ClientProcess::sendKeys(properties, {"ctrl+a", "ctrl+c"});
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), MarkupTitle.toUtf8(), 10000);
        QVERIFY(ClientSandbox::pressUntil(properties, QStringLiteral("Escape"), [&] {
            return !ClientProcess::windowsOf(m_client->pid(), true).contains(properties);
        }));
        // The drawing window takes the focus back once the box has gone; on a
        // slow run that came while the next case typed into the recent
        // window, and its keys went to the drawing window.
        QTRY_COMPARE_WITH_TIMEOUT(ClientProcess::activeWindowTitle(), QStringLiteral("Zirko Screensnap - ") + MarkupTitle,
                                  30000);
    }

    // A viewer program that is gone: the box, whose Preferences opens the
    // Screensnap page with the command in red; after reset all the system
    // xdg-open is not red, and Apply writes the page's keys.
    void missingViewerAndPage()
    {
        QVERIFY(QFile::rename(viewer(), viewer() + QStringLiteral(".away")));
        const QString shownLine = QStringLiteral("CSettingsWidget::handleCurrentChanged : at [1] page 6 \"Screensnap\"");
        const int pagesBefore = count(shownLine);
        pick(QStringLiteral("Third"));
        const qulonglong box = keysOpen(repeated("Tab", TabsToView) << "space");
        QVERIFY2(box, qPrintable(trail()));
        QVERIFY2(ClientProcess::windowsTitled(QStringLiteral("Zirko Screensnap - Error"), m_client->pid()) == 1,
                 qPrintable(ClientProcess::xdotool({"getwindowname", QString::number(box)}) + QLatin1Char('\n') + trail()));
        WindowProbe::grab(box, QStringLiteral("recent-missing-viewer"));
        // Preferences is the box's first button in the tab order.
        ClientProcess::sendKeys(box, {"Return"});
        const qulonglong dialog = ClientProcess::findWindow(PreferencesTitle, m_client->pid(), 20000);
        QVERIFY2(dialog, qPrintable(trail()));
        QTRY_VERIFY2_WITH_TIMEOUT(count(shownLine) > pagesBefore, qPrintable(trail()), 10000);
        QVERIFY(QFile::rename(viewer() + QStringLiteral(".away"), viewer()));
        const QImage red(WindowProbe::grab(dialog, QStringLiteral("recent-page-missing-viewer")));
        QVERIFY(!red.isNull());
        const int redBefore = GrabbedImage::reddish(red, red.rect());
        QVERIFY2(redBefore > 40, qPrintable(QString::number(redBefore)));

        // Reset all (Advanced ▸ General, after the question).
        QVERIFY(showRow(dialog, AdvancedGeneralRow,
                        QStringLiteral("CSettingsWidget::handleCurrentChanged : at [1] page 9 \"General\"")));
        ClientProcess::click(dialog, ResetAllButton, 1);
        const qulonglong question =
            ClientProcess::findWindow(QStringLiteral("Preferences - Zirko Team"), m_client->pid(), 10000);
        QVERIFY2(question, qPrintable(trail()));
        ClientProcess::sendKeys(question, {"Return"});
        QTRY_VERIFY_WITH_TIMEOUT(
            ClientProcess::windowsTitled(QStringLiteral("Preferences - Zirko Team"), m_client->pid()) == 0, 10000);
        QVERIFY(showRow(dialog, ScreensnapRow, shownLine));
        const QImage plain(WindowProbe::grab(dialog, QStringLiteral("recent-page-defaults")));
        const int redAfter = GrabbedImage::reddish(plain, plain.rect());
        QVERIFY2(redAfter * 4 < redBefore, qPrintable(QStringLiteral("%1 %2").arg(redBefore).arg(redAfter)));

        const QString written = QStringLiteral("key  \"Screensnap/");
        const int writtenBefore = count(written);
        ClientProcess::click(dialog, ApplyButton, 1);
        QTRY_VERIFY2_WITH_TIMEOUT(count(written) >= writtenBefore + 18, qPrintable(trail()), 15000);
        for (const char *key : {"setupPermissions", "currentPermissions", "setupTool", "currentTool", "setupColor",
                                  "color", "setupWidth", "currentWidth", "setupHighlight", "highlightState",
                                  "setupSolid", "solidState", "setupLineMode", "currentLineMode",
                                  "recentScreensnapsMaximumCount", "defaultLocalImageFormat",
                                  "includeThumbnailInClipboard", "viewCommand"})
            QVERIFY2(count(written + QLatin1String(key) + QStringLiteral("\"  value")) > 0, key);
        // The defaults replace the presets; a value equal to its default
        // leaves the file.
        QTRY_VERIFY_WITH_TIMEOUT(
            !TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"))
                 .contains(QStringLiteral("Screensnap/viewCommand")),
            10000);
        QVERIFY(!TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"))
                     .contains(QStringLiteral("Screensnap/currentPermissions")));

        // Reset all turned the exit question back on: off again, so that
        // the client ends without asking.
        QVERIFY(showRow(dialog, 0, QStringLiteral("CSettingsWidget::handleCurrentChanged : at [1] page 2 \"General\"")));
        ClientProcess::click(dialog, ConfirmExitCheck, 1);
        ClientProcess::click(dialog, ApplyButton, 1);
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::readIniFile(m_sandbox.configDir() + QStringLiteral("/KVX.conf"))
                                      .value(QStringLiteral("General/confirmExit")),
                                  QStringLiteral("false"), 15000);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(RecentProgramTest)
#include "tst_recentprogram.moc"
