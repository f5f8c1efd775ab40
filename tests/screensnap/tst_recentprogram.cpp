// "Recent Screensnaps..." in the whole program, signed in against the
// web-API stand-in on a display of the test's own (openbox): the box while
// the user has no index, then one window over an index whose last entry
// is cut, which a second request does not duplicate.
#include <QtTest>

#include <csignal>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnaptools.h"
#include "support/clientprocess.h"
#include "support/clientsandbox.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

namespace {
// "Recent Screensnaps..." counted from the first entry of Tools ▸ Screensnap.
const int RecentEntry = 4;
const QString RecentTitle = QStringLiteral("Recent screensnaps - Zirko Screensnap");
} // namespace

class RecentProgramTest : public QObject
{
    Q_OBJECT

    OwnDisplay m_display;
    ClientSandbox m_sandbox;
    WebApiStandIn m_server;

    QStringList logLines(const QString &text) const { return m_sandbox.log().split(QLatin1Char('\n')).filter(text); }
    QString trail() const { return logLines(QStringLiteral("Screensnap")).join(QLatin1Char('\n')).right(1500); }
    void preset(const QString &key, const QVariant &value) const
    {
        ClientProcess::presetSetting(m_sandbox.configDir(), key, value);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_display.isValid());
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
    }

    void openRecent()
    {
        ClientProcess client;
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

        // Two entries written here, then the bytes of a third cut short.
        {
            CUserData::setUserIdReceived(QStringLiteral("bob"));
            CRecentScreensnapsModel store;
            QPixmap picture(30, 20);
            picture.fill(Qt::red);
            store.addScreensnap(QDir::homePath() + QStringLiteral("/a b.png"), QStringLiteral("acme"),
                                QStringLiteral("<img src=x>"), QStringLiteral("first"), picture);
            const quint64 id = store.addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("Second"),
                                                   QString(), picture);
            store.setShortUrl(id, QStringLiteral("https://s.test/two"));
            store.submit();
        }
        const QString index = CRecentScreensnapsModel::indexFilePath();
        QVERIFY(index.startsWith(QDir::homePath()));
        {
            QFile file(index);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray::fromHex("0000000000000003000000"));
        }

        QVERIFY(ScreensnapTools::chooseScreensnap(client, window, RecentEntry));
        const qulonglong recent = ClientProcess::findWindow(RecentTitle, client.pid(), 20000);
        QVERIFY2(recent, qPrintable(trail()));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("recent screensnaps: 2")).isEmpty(), qPrintable(trail()),
                                  10000);
        QVERIFY2(!logLines(QStringLiteral("read error of item")).isEmpty(), qPrintable(trail()));

        // A second request leaves the one window.
        QVERIFY(ScreensnapTools::chooseScreensnap(client, window, RecentEntry));
        QTRY_VERIFY2_WITH_TIMEOUT(!logLines(QStringLiteral("_q_showRecentScreensnaps : at [1] already open")).isEmpty(),
                                  qPrintable(trail()), 10000);
        QCOMPARE(ClientProcess::windowsTitled(RecentTitle, client.pid()), 1);

        ::kill(pid_t(client.pid()), SIGQUIT);
        QVERIFY(client.waitForFinished(30000));
        // The cut entry's bytes stay until the next write sets them aside.
        QVERIFY(QFileInfo::exists(index));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(RecentProgramTest)
#include "tst_recentprogram.moc"
