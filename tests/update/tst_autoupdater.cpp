#include <QtTest>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "network/cnetworkresponse.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "update/cautoupdaterinfo.h"
#include "update/cautoupdaterthread.h"
#include "update/cversionnumber.h"

namespace {

const QString Link = QStringLiteral("<a href=\"https://www.example.com/downloads?os=linux\">download</a>");

void setZirko(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
}

QString zirko(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    return settings.value(key).toString();
}

// An answer as the web API sends it; absent keys are left out.
CNetworkResponse answer(const QString &required, const QString &optional, const QString &beta)
{
    QJsonObject values{{"status", "S_OK"}};
    if (!required.isNull())
        values.insert("Linux_client", required);
    if (!optional.isNull())
        values.insert("Linux_client_minor", optional);
    if (!beta.isNull())
        values.insert("Linux_client_beta", beta);
    CNetworkResponse response;
    response.setFormat(QStringLiteral("application/json"));
    response.setHttpStatusCode(200);
    response.setRawData(QJsonDocument(QJsonObject{{"response", values}}).toJson());
    return response;
}

QStringList signalLines(const QSignalSpy &spy, int index)
{
    return spy.at(index).at(0).toStringList();
}

} // namespace

class AutoUpdaterTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        qRegisterMetaType<CNetworkResponse>();
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
    }

    void init()
    {
        setZirko("isBeta", true);
        setZirko("lastMinor", QVariant());
        setZirko("lastBeta", QVariant());
        setZirko("server", "prod");
        CAutoUpdaterThread::setPeriod(0);
        QVERIFY(m_server.clearRules());
        QVERIFY(m_server.setVersions({}));
    }

    void versionNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("three parts") << "3.12.19" << "3.12.19";
        QTest::newRow("two parts") << "3.13" << "3.13.0";
        QTest::newRow("letter part") << "3.x.1" << "3.0.1";
        QTest::newRow("empty") << "" << "0.0.0";
        QTest::newRow("four parts") << "1.2.3.4" << "1.2.3";
        QTest::newRow("leading zeros") << "03.012.009" << "3.12.9";
        QTest::newRow("empty parts") << "..7" << "0.0.7";
        QTest::newRow("beyond int") << "99999999999.1.1" << "0.1.1";
    }
    void versionNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QCOMPARE(CVersionNumber(text).toString(), read);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -1 a < b, 0 equal, 1 a > b
        QTest::newRow("patch") << "3.12.19" << "3.12.20" << -1;
        QTest::newRow("minor beats patch") << "3.13.0" << "3.12.99" << 1;
        QTest::newRow("major beats minor") << "4.0.0" << "3.99.99" << 1;
        QTest::newRow("equal") << "3.12.19" << "3.12.19" << 0;
        QTest::newRow("short form equal") << "3.13" << "3.13.0" << 0;
        QTest::newRow("numeric, not textual") << "3.9.0" << "3.10.0" << -1;
    }
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const CVersionNumber x(a), y(b);
        QCOMPARE(x < y, order < 0);
        QCOMPARE(x > y, order > 0);
        QCOMPARE(x == y, order == 0);
    }

    // The decision against the beta flag and what was announced before.
    void decision_data()
    {
        QTest::addColumn<bool>("isBeta");
        QTest::addColumn<QString>("lastMinor");
        QTest::addColumn<QString>("lastBeta");
        QTest::addColumn<QString>("required"); // null: key absent
        QTest::addColumn<QString>("optional");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("lastMinorAfter");
        QTest::addColumn<QString>("lastBetaAfter");
        const QString none;
        const int A = CAutoUpdaterThread::AUTOMATIC, M = CAutoUpdaterThread::MANUAL;
        QTest::newRow("required newer") << true << "" << "" << "3.12.20" << none << none << A
                                        << int(CAutoUpdaterThread::REQUIRED) << 3 << "" << "";
        QTest::newRow("required equal is not older") << true << "" << "" << "3.12.19" << none << none << A
                                                     << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("required older") << false << "" << "" << "3.11.0" << none << none << A
                                        << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("required wins over beta") << true << "" << "" << "3.12.20" << none << "3.13.1" << A
                                                 << int(CAutoUpdaterThread::REQUIRED) << 3 << "" << "";
        QTest::newRow("minor, release build") << false << "" << "" << "3.12.0" << "3.13" << none << A
                                              << int(CAutoUpdaterThread::MINOR) << 3 << "3.13" << "";
        QTest::newRow("minor, beta build") << true << "" << "" << none << "3.13.0" << none << A
                                           << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("minor announced before") << false << "3.13.0" << "" << none << "3.13.0" << none << A
                                                << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "3.13.0" << "";
        QTest::newRow("minor announced before, manual") << false << "3.13.0" << "" << none << "3.13.0" << none << M
                                                        << int(CAutoUpdaterThread::NO_UPDATE) << 4 << "3.13.0" << "";
        QTest::newRow("minor newer than announced") << false << "3.13.0" << "" << none << "3.13.2" << none << A
                                                    << int(CAutoUpdaterThread::MINOR) << 3 << "3.13.2" << "";
        QTest::newRow("minor by manual check") << false << "" << "" << none << "3.13.0" << none << M
                                               << int(CAutoUpdaterThread::MINOR) << 3 << "3.13.0" << "";
        QTest::newRow("beta, beta build") << true << "" << "" << none << none << "3.13.1" << A
                                          << int(CAutoUpdaterThread::BETA) << 3 << "" << "3.13.1";
        QTest::newRow("beta announced before") << true << "" << "3.13.1" << none << none << "3.13.1" << A
                                               << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "3.13.1";
        QTest::newRow("beta, release build") << false << "" << "" << none << none << "3.13.1" << A
                                             << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("beta older than running") << true << "" << "" << none << none << "3.12.1" << A
                                                 << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("nothing new, manual") << true << "" << "" << "3.12.0" << "3.12.0" << "3.12.0" << M
                                             << int(CAutoUpdaterThread::NO_UPDATE) << 4 << "" << "";
        QTest::newRow("no keys") << true << "" << "" << none << none << none << A
                                 << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
        QTest::newRow("no keys, manual") << true << "" << "" << none << none << none << M
                                         << int(CAutoUpdaterThread::NO_UPDATE) << 4 << "" << "";
        QTest::newRow("malformed versions") << true << "" << "" << "x" << "y.z" << "" << A
                                            << int(CAutoUpdaterThread::NO_UPDATE) << 0 << "" << "";
    }
    void decision()
    {
        QFETCH(bool, isBeta);
        QFETCH(QString, lastMinor);
        QFETCH(QString, lastBeta);
        QFETCH(QString, required);
        QFETCH(QString, optional);
        QFETCH(QString, beta);
        QFETCH(int, type);
        QFETCH(int, result);
        QFETCH(int, lineCount);
        QFETCH(QString, lastMinorAfter);
        QFETCH(QString, lastBetaAfter);
        setZirko("isBeta", isBeta);
        setZirko("lastMinor", lastMinor.isEmpty() ? QVariant() : QVariant(lastMinor));
        setZirko("lastBeta", lastBeta.isEmpty() ? QVariant() : QVariant(lastBeta));

        QStringList lines;
        QCOMPARE(int(CAutoUpdaterThread::analizeResponse(answer(required, optional, beta), lines,
                                                         CAutoUpdaterThread::CHKT(type))),
                 result);
        QCOMPARE(lines.size(), lineCount);
        QCOMPARE(zirko("lastMinor"), lastMinorAfter);
        QCOMPARE(zirko("lastBeta"), lastBetaAfter);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("optional");
        QTest::addColumn<QString>("beta");
        QTest::addColumn<bool>("isBeta");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("lines");
        const QString none;
        QTest::newRow("required") << "3.12.20" << none << none << true << int(CAutoUpdaterThread::AUTOMATIC)
                                  << QStringList{"A new required version of Zirko Team is available.",
                                                 "Your current version is: 3.12.19\nPlease update to: 3.12.20",
                                                 "You must " + Link
                                                     + " and install the required version to use Zirko Team app."};
        QTest::newRow("optional, texts as given") << none << "3.13" << none << false
                                                  << int(CAutoUpdaterThread::AUTOMATIC)
                                                  << QStringList{"A new optional version of Zirko Team is available.",
                                                                 "Your current version is: 3.12.19\nPlease update to: 3.13",
                                                                 "Visit the  " + Link + " page to get the new version."};
        QTest::newRow("beta") << none << none << "3.13.1" << true << int(CAutoUpdaterThread::AUTOMATIC)
                              << QStringList{"A new beta version of Zirko Team is available.",
                                             "Your current version is: 3.12.19\nPlease update to: 3.13.1",
                                             "Visit the  " + Link
                                                 + " page to get the new version. Please use the Help menu to report any issues."};
        QTest::newRow("nothing new") << "3.12.0" << "3.12.1" << "3.12.2" << true << int(CAutoUpdaterThread::MANUAL)
                                     << QStringList{"You are using Zirko Team v3.12.19",
                                                    "The required version 3.12.0 is available.",
                                                    "The optional version 3.12.1 is available.",
                                                    "The beta version 3.12.2 is available."};
        QTest::newRow("nothing at all") << none << none << none << true << int(CAutoUpdaterThread::MANUAL)
                                        << QStringList{"You are using Zirko Team v3.12.19",
                                                       "The required version  is available.",
                                                       "The optional version  is available.",
                                                       "The beta version  is available."};
    }
    void lines()
    {
        QFETCH(QString, required);
        QFETCH(QString, optional);
        QFETCH(QString, beta);
        QFETCH(bool, isBeta);
        QFETCH(int, type);
        QFETCH(QStringList, lines);
        setZirko("isBeta", isBeta);
        QStringList got;
        CAutoUpdaterThread::analizeResponse(answer(required, optional, beta), got, CAutoUpdaterThread::CHKT(type));
        QCOMPARE(got, lines);
    }

    // The download link stays on https even where the template says http.
    void downloadLinkIsHttps()
    {
        {
            CSettingsV2RW settings;
            settings.setValue("ZirkoServerTemplates/DownloadsPath", "{httpwww}/downloads");
            settings.setValue("Zirko/forcedHttps", false);
        }
        QStringList got;
        CAutoUpdaterThread::analizeResponse(answer("3.12.20", QString(), QString()), got, CAutoUpdaterThread::MANUAL);
        {
            CSettingsV2RW settings;
            settings.remove("ZirkoServerTemplates/DownloadsPath");
            settings.remove("Zirko/forcedHttps");
        }
        QCOMPARE(got.value(2), "You must " + Link + " and install the required version to use Zirko Team app.");
    }

    void checkUrl_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("url");
        QTest::newRow("no trailing slash") << "{httpsteam}/client/receiver" << "https://team.example.com/client/receiverPrefs";
        QTest::newRow("one trailing slash") << "{httpsteam}/client/receiver/" << "https://team.example.com/client/receiverPrefs";
        QTest::newRow("two trailing slashes") << "{httpsteam}/client/receiver//" << "https://team.example.com/client/receiver/Prefs";
    }
    void checkUrl()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, url);
        {
            CSettingsV2RW settings;
            settings.setValue("ZirkoServerTemplates/SnapshotPath", pattern);
        }
        const QString got = CAutoUpdaterThread::checkUrl();
        {
            CSettingsV2RW settings;
            settings.remove("ZirkoServerTemplates/SnapshotPath");
        }
        QCOMPARE(got, url);
    }

    void infoDialog_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("button");
        QTest::newRow("three lines, required") << QStringList{"a", "b", "c"} << true << QStringList{"a", "b", "c", ""}
                                               << "Exit";
        QTest::newRow("four lines") << QStringList{"a", "b", "c", "d"} << false << QStringList{"a", "b", "c", "d"}
                                    << "Close";
        QTest::newRow("six lines") << QStringList{"a", "b", "c", "d", "e", "f"} << false
                                   << QStringList{"a", "b", "c", "d\ne\nf\n"} << "Close";
        QTest::newRow("one line") << QStringList{"a"} << false << QStringList{"a", "", "", ""} << "Close";
    }
    void infoDialog()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, required);
        QFETCH(QStringList, labels);
        QFETCH(QString, button);
        CAutoUpdaterInfo dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zirko Timetracker - autoupdate info"));
        QCOMPARE(dialog.size(), QSize(151, 139));
        for (const char *name : {"lb1", "lb2", "lb3", "lb4"})
            QCOMPARE(dialog.findChild<QLabel *>(name)->text(), QStringLiteral("TextLabel"));
        QVERIFY(dialog.findChild<QLabel *>("lb4")->wordWrap());
        QVERIFY(!dialog.findChild<QLabel *>("lb3")->wordWrap());
        dialog.set_info(lines, required);
        QStringList got;
        for (const char *name : {"lb1", "lb2", "lb3", "lb4"})
            got << dialog.findChild<QLabel *>(name)->text();
        QCOMPARE(got, labels);
        QCOMPARE(dialog.findChild<QPushButton *>("pb_close")->text(), button);
    }

    // The button, the window's close and Escape all report the closing.
    void infoDialogCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("close") << "close";
        QTest::newRow("escape") << "escape";
    }
    void infoDialogCloses()
    {
        QFETCH(QString, how);
        QPointer<CAutoUpdaterInfo> dialog = new CAutoUpdaterInfo;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QSignalSpy closed(dialog.data(), &CAutoUpdaterInfo::bangAutoUpdaterInfoClosed);
        dialog->set_info({"a", "b", "c"}, true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data(), 30000));
        if (how == "button")
            QTest::mouseClick(dialog->findChild<QPushButton *>("pb_close"), Qt::LeftButton);
        else if (how == "close")
            dialog->close();
        else
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(dialog.isNull());
    }

    // The start-up check in run(): a POST with version and os; the period
    // armed in this thread at its production value.
    void startupCheck()
    {
        m_server.serveAsMarketplace();
        QVERIFY(m_server.setVersions({{"Linux_client", "3.12.20"}}));
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        QVERIFY(!thread.periodTimer().isActive());
        thread.start();
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 20000);
        QCOMPARE(thread.result(), CAutoUpdaterThread::REQUIRED);
        QCOMPARE(signalLines(info, 0).value(1), "Your current version is: 3.12.19\nPlease update to: 3.12.20");

        const QJsonObject request = m_server.requests().constLast();
        QCOMPARE(request.value("method").toString(), "POST");
        QCOMPARE(request.value("path").toString(), "/client/receiverPrefs");
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("version").toString(), "Linux/3.12.19");
        QCOMPARE(fields.value("os").toString(), CZirko::systemName());
        QVERIFY(!fields.value("os").toString().isEmpty());

        QTRY_VERIFY(thread.periodTimer().isActive());
        QCOMPARE(thread.periodTimer().interval(), 21600000);
        QVERIFY(!thread.periodTimer().isSingleShot());
        QCOMPARE(thread.periodTimer().thread(), QThread::currentThread());
        thread.quit();
        QVERIFY(thread.wait(10000));
    }

    // Each tick of the period is an automatic check; nothing new shows nothing.
    void periodicChecks()
    {
        m_server.serveAsMarketplace();
        CAutoUpdaterThread::setPeriod(200);
        TraceCapture trace([](const QString &line) { return line.contains("no dialog needed"); });
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        const int before = m_server.requests().size();
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() >= before + 3, 20000);
        QTRY_VERIFY(trace.lines().size() >= 3);
        QCOMPARE(info.count(), 0);
        QCOMPARE(thread.checkType(), CAutoUpdaterThread::AUTOMATIC);
        thread.quit();
        QVERIFY(thread.wait(10000));
    }

    // A manual check with nothing new shows its four lines ("Close") and
    // starts the period anew.
    void manualCheck()
    {
        m_server.serveAsMarketplace();
        CAutoUpdaterThread::setPeriod(600000);
        QVERIFY(m_server.setVersions({{"Linux_client", "3.12.0"}, {"Linux_client_minor", "3.12.1"},
                                      {"Linux_client_beta", "3.12.2"}}));
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        thread.start();
        QTRY_VERIFY(thread.periodTimer().isActive());
        QTest::qWait(50);
        const int remaining = thread.periodTimer().remainingTime();
        thread.slot_run_manually();
        QVERIFY2(thread.periodTimer().remainingTime() > remaining,
                 qPrintable(QStringLiteral("%1 <= %2").arg(thread.periodTimer().remainingTime()).arg(remaining)));
        QVERIFY(thread.periodTimer().isActive());
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 20000);
        QCOMPARE(signalLines(info, 0), (QStringList{"You are using Zirko Team v3.12.19",
                                                    "The required version 3.12.0 is available.",
                                                    "The optional version 3.12.1 is available.",
                                                    "The beta version 3.12.2 is available."}));
        QCOMPARE(thread.result(), CAutoUpdaterThread::NO_UPDATE);
        thread.quit();
        QVERIFY(thread.wait(10000));
    }

    // A manual check while the start-up check still waits: the earlier
    // session is dropped with its connection, only the new answer shows.
    void manualCheckWhilePending()
    {
        m_server.serveAsMarketplace();
        CAutoUpdaterThread::setPeriod(600000);
        QVERIFY(m_server.setVersions({{"Linux_client_beta", "3.13.1"}}));
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiverPrefs"}, {"silence", true}, {"times", 1}}}));
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        const int before = m_server.requests().size();
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() == before + 1, 20000);
        thread.slot_run_manually();
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 20000);
        QCOMPARE(thread.result(), CAutoUpdaterThread::BETA);
        // The silent request's connection was closed by the client.
        QTRY_VERIFY_WITH_TIMEOUT(
            [this] {
                for (const QJsonObject &event : m_server.events()) {
                    if (event.value("event").toString() == "client-closed")
                        return true;
                }
                return false;
            }(),
            20000);
        QCOMPARE(info.count(), 1);
        thread.quit();
        QVERIFY(thread.wait(10000));
    }

    // With the period injected as Never only manual checks go out.
    void noAutomaticChecks()
    {
        m_server.serveAsMarketplace();
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        TraceCapture trace([](const QString &line) { return line.contains("start-up check"); });
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        thread.start();
        QTRY_VERIFY(thread.isRunning());
        thread.slot_run_manually();
        QTRY_COMPARE_WITH_TIMEOUT(info.count(), 1, 20000);
        QVERIFY(!thread.periodTimer().isActive());
        QVERIFY(trace.lines().isEmpty());
        thread.quit();
        QVERIFY(thread.wait(10000));
        QVERIFY(trace.lines().isEmpty());
    }

    // A transport error only leaves a log line, even for a manual check.
    void networkErrorShowsNothing()
    {
        {
            CSettingsV2RW settings;
            settings.setValue("Zirko/server", "dev1");
            settings.setValue("Zirko/devHost", "localhost");
            settings.setValue("Zirko/port", int(TestSupport::freePort()) - 1);
        }
        TraceCapture trace([](const QString &line) { return line.contains("slot_networkError"); });
        CAutoUpdaterThread thread;
        QSignalSpy info(&thread, &CAutoUpdaterThread::bangAutoUpdaterInfo);
        thread.slot_run_manually();
        QTRY_VERIFY_WITH_TIMEOUT(!trace.lines().isEmpty(), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(info.count(), 0);
        QCOMPARE(thread.result(), CAutoUpdaterThread::NO_UPDATE);
    }
};

QTEST_MAIN(AutoUpdaterTest)
#include "tst_autoupdater.moc"
