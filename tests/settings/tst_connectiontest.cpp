#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QHostInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cnetworkconfig.h"
#include "settings/cconnectionsettingspage.h"
#include "settings/ctestconnectionresultsdialog.h"
#include "settings/ctestconnectionthread.h"
#include "support/proxyserver.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

using TestSupport::namedChild;

namespace {
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString passwordFileName()
{
    return QFileInfo(ConfigV2::instance()->userFileName()).absolutePath() + "/KVX_passwords.conf";
}

QStringList lines(const CTestConnectionResultsDialog &dialog)
{
    QStringList all = dialog.text().split('\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}
} // namespace

class tst_ConnectionTest : public QObject
{
    Q_OBJECT

private:
    WebApiStandIn mServer;

    // Runs one test of type and returns the window's lines at its end.
    QStringList runTest(int type = CTestConnectionThread::SnapshotsTest)
    {
        CTestConnectionResultsDialog dialog;
        CTestConnectionThread thread;
        connect(&thread, &CTestConnectionThread::putline, &dialog, &CTestConnectionResultsDialog::slot_putline);
        thread.setTestType(type);
        thread.setStopped(false);
        thread.start();
        if (!TestSupport::waitForFinished(thread, 200000))
            return {"no end"};
        QCoreApplication::sendPostedEvents();
        return lines(dialog);
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        QVERIFY2(mServer.start(), qPrintable(mServer.errorString()));
        mServer.trustCa();
        mServer.serveAsMarketplace();
    }

    void init()
    {
        mServer.clearRules();
        CNetworkConfig::setTimeout(0);
        CSettingsV2RW settings;
        settings.remove("Advanced");
    }

    void lineNumbers()
    {
        CTestConnectionResultsDialog dialog;
        dialog.slot_putline(5, "five");
        QCOMPARE(dialog.text(), QString("\n\n\n\nfive\n"));
        dialog.slot_putlines(2, {"two", "three"});
        QCOMPARE(lines(dialog), (QStringList{"", "two", "three", "", "five"}));
        dialog.slot_putline(0, "nowhere");
        dialog.slot_putline(1000000, "far");
        QCOMPARE(lines(dialog).size(), 5);
        dialog.slot_putline(-1, "");
        QCOMPARE(dialog.text(), QString());
        dialog.slot_putline(1, "one");
        QCOMPARE(dialog.text(), QString("one\n"));
    }

    void testTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("id");
        QTest::newRow("snapshots") << 0 << int(CNetworkConfig::SnapshotPath) << "ConnectionTestSnapNormal";
        QTest::newRow("screensnap") << 1 << int(CNetworkConfig::ScreenSnapPath) << "ConnectionTestScreenSnap";
        QTest::newRow("short url") << 2 << int(CNetworkConfig::ShortUrlPath) << "ConnectionTestShortUrl";
        QTest::newRow("unknown") << 3 << -1 << "";
    }

    void testTypes()
    {
        QFETCH(int, type);
        QFETCH(int, path);
        QFETCH(QString, id);
        QCOMPARE(CTestConnectionThread::pathType(type), path);
        QCOMPARE(CTestConnectionThread::requestId(type), id);
    }

    // The ping carries the status word and 128 KiB of letters; an answer
    // shows the server's time.
    void answered()
    {
        QVERIFY(mServer.setRules({QJsonObject{{"fields", QJsonObject{{"status", "C_PING"}}},
                                              {"status_word", "S_OK"},
                                              {"response", QJsonObject{{"servertime", "1700000000"}}}}}));
        const QStringList shown = runTest();
        QCOMPARE(shown.size(), 13);
        QVERIFY2(shown.at(0).startsWith("Sending request at "), qPrintable(shown.join('|')));
        QCOMPARE(shown.at(1), "URL: localhost/client/receiver/");
        QCOMPARE(shown.mid(2, 5), (QStringList{"Protocol: HTTPS", "Port: 443", "Upload speed: ", "Timeout: 180 s", ""}));
        QVERIFY(shown.at(7).startsWith("Received response at "));
        QCOMPARE(shown.at(9), "Connection: OK");
        QCOMPARE(shown.at(10), "HTTP 200 OK");
        QCOMPARE(shown.at(12), "Server timestamp: "
                                   + QDateTime::fromSecsSinceEpoch(1700000000).toLocalTime().toString(
                                       "MM/dd/yyyy HH:mm:ss"));

        const QList<QJsonObject> requests = mServer.requestsTo("/client/receiver/");
        QCOMPARE(requests.size(), 1);
        const QJsonObject fields = requests.first().value("fields").toObject();
        QCOMPARE(fields.value("status").toString(), QString("C_PING"));
        const QString filler = fields.value("alotofbytes").toString();
        QCOMPARE(filler.size(), 131072);
        QVERIFY(QRegularExpression("^[a-z]+$").match(filler).hasMatch());
    }

    void outcomes_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QString>("line10");
        QTest::addColumn<QString>("last");
        QTest::newRow("error status word still reaches the server")
            << QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "no"}} << "Connection: OK" << "Server timestamp: ";
        QTest::newRow("garbage body shows time zero")
            << QJsonObject{{"body", "\x01garbage<<{"}, {"content_type", "text/html"}} << "Connection: OK"
            << "Server timestamp: "
                   + QDateTime::fromSecsSinceEpoch(0).toLocalTime().toString("MM/dd/yyyy HH:mm:ss");
        QTest::newRow("HTTP 500") << QJsonObject{{"status", 500}, {"body", "broken"}} << "Connection FAILED"
                                  << "Error: ";
        QTest::newRow("50 MB answer") << QJsonObject{{"json_array_bytes", 50 * 1000 * 1000}, {"content_type", "text/plain"}}
                                      << "Connection: OK" << "Server timestamp: ";
        QTest::newRow("silent server") << QJsonObject{{"silence", true}} << "Connection timeout" << "Connection timeout";
        QTest::newRow("closed mid-answer") << QJsonObject{{"json_array_bytes", 4096}, {"cut_body_at", 100}}
                                           << "Connection FAILED" << "Error: ";
    }

    void outcomes()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QString, line10);
        QFETCH(QString, last);
        rule.insert("path", "*");
        QVERIFY(mServer.setRules({rule}));
        // Only the silent server waits for the time-out; the others keep
        // the normal one, whatever the machine's load.
        if (line10 == "Connection timeout")
            CNetworkConfig::setTimeout(1500);
        const QStringList shown = runTest(CTestConnectionThread::ScreensnapTest);
        QVERIFY2(shown.size() >= 10, qPrintable(shown.join('|')));
        QCOMPARE(shown.at(1), "URL: localhost/client/receiverScreenSnap/");
        QVERIFY(shown.at(7).startsWith("Received response at "));
        QCOMPARE(shown.at(9), line10);
        QVERIFY2(shown.last().startsWith(last), qPrintable(shown.join('|')));
        if (last == "Error: ")
            QVERIFY2(QRegularExpression("^Error: \\d+ - .+").match(shown.last()).hasMatch(), qPrintable(shown.last()));
        // The test is never kept for later.
        QVERIFY(QDir(TestSupport::configDir()).entryList({"*cache*"}, QDir::Files).isEmpty());
    }

    // The stop flag is the owner's: a stop right after the start, before the
    // worker's run() has begun, is kept, and the test ends without an outcome
    // instead of waiting for the server's answer. (A start begins a new run
    // and clears a stop that came before it.)
    void stopBeforeTheWorkerRuns()
    {
        QVERIFY(mServer.setRules({QJsonObject{{"path", "*"}, {"delay_ms", 3000}, {"status_word", "S_OK"}}}));
        CTestConnectionResultsDialog dialog;
        CTestConnectionThread thread;
        connect(&thread, &CTestConnectionThread::putline, &dialog, &CTestConnectionResultsDialog::slot_putline);
        thread.start();
        thread.stop();
        QVERIFY(TestSupport::waitForFinished(thread, 30000));
        QCoreApplication::sendPostedEvents();
        QVERIFY2(!dialog.text().contains("Connection"), qPrintable(dialog.text()));
        QVERIFY(thread.isStopped());
    }

    void pageStoresEveryKey()
    {
        {
            CConnectionSettingsPage page;
            namedChild<QLineEdit>(&page, "computerName")->setText("desk-1");
            namedChild<QGroupBox>(&page, "proxy")->setChecked(true);
            namedChild<QComboBox>(&page, "proxyType")->setCurrentText("SOCKS 5");
            namedChild<QLineEdit>(&page, "proxyAddress")->setText("127.0.0.1");
            namedChild<QSpinBox>(&page, "proxyPort")->setValue(1080);
            namedChild<QLineEdit>(&page, "proxyUserName")->setText("pat");
            namedChild<QLineEdit>(&page, "proxyPassword")->setText("Sekr3t-proxy");
            namedChild<QGroupBox>(&page, "httpsProxy")->setChecked(true);
            namedChild<QLineEdit>(&page, "httpsProxyPassword")->setText("Other-s3cret");
            namedChild<QSpinBox>(&page, "snapUploadSpeedSpinBox")->setValue(42);
            page.writeSettings();
        }
        const QMap<QString, QString> stored = TestSupport::readIniFile(ConfigV2::instance()->userFileName());
        QCOMPARE(stored.value("Advanced/Connection/persistentProxyType"), QString("SOCKS 5"));
        QCOMPARE(stored.value("Advanced/Connection/computerName"), QString("desk-1"));
        QCOMPARE(stored.value("Advanced/Connection/persistentProxyPort"), QString("1080"));
        QCOMPARE(stored.value("Advanced/Connection/uplSpeedLimit4SnapshotValue"), QString("42"));
        for (const QString &file : {ConfigV2::instance()->userFileName(), passwordFileName()}) {
            QVERIFY(!fileText(file).contains("Sekr3t-proxy"));
            QVERIFY(!fileText(file).contains("Other-s3cret"));
        }

        CConnectionSettingsPage page;
        QCOMPARE(namedChild<QLineEdit>(&page, "proxyPassword")->text(), QString("Sekr3t-proxy"));
        QCOMPARE(namedChild<QLineEdit>(&page, "httpsProxyPassword")->text(), QString("Other-s3cret"));
        QCOMPARE(namedChild<QComboBox>(&page, "proxyType")->currentText(), QString("SOCKS 5"));
        page.restoreDefaults();
        QVERIFY(!namedChild<QGroupBox>(&page, "proxy")->isChecked());
        QCOMPARE(namedChild<QComboBox>(&page, "proxyType")->currentText(), QString("HTTP"));
        QCOMPARE(namedChild<QSpinBox>(&page, "proxyPort")->value(), 0);
        QCOMPARE(namedChild<QLineEdit>(&page, "computerName")->text(), QString("desk-1"));
    }

    void storedValuesChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("unknown proxy type") << "persistentProxyType" << QVariant("socks 5") << "proxyType"
                                            << QVariant("SOCKS 5");
        QTest::newRow("port beyond range") << "persistentProxyPort" << QVariant(99999) << "proxyPort"
                                           << QVariant(65535);
        QTest::newRow("port not a number") << "httpsProxyPort" << QVariant("abc") << "httpsProxyPort" << QVariant(0);
        QTest::newRow("speed above 99") << "uplSpeedLimit4ScreensnapValue" << QVariant(500)
                                        << "ssUploadSpeedSpinBox" << QVariant(99);
        QTest::newRow("empty computer name") << "computerName" << QVariant("") << "computerName"
                                             << QVariant(QHostInfo::localHostName());
    }

    void storedValuesChecked()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, widget);
        QFETCH(QVariant, shown);
        TestSupport::storeSetting("Advanced/Connection/" + key, stored);
        CConnectionSettingsPage page;
        QWidget *field = namedChild<QWidget>(&page, widget.toLatin1().constData());
        if (auto *combo = qobject_cast<QComboBox *>(field))
            QCOMPARE(combo->currentText(), shown.toString());
        else if (auto *spin = qobject_cast<QSpinBox *>(field))
            QCOMPARE(spin->value(), shown.toInt());
        else
            QCOMPARE(qobject_cast<QLineEdit *>(field)->text(), shown.toString());
        page.writeSettings();
        QCOMPARE(TestSupport::storedSetting("Advanced/Connection/" + key).toString(), shown.toString());
    }

    // Typed disallowed characters never reach the computer name.
    void computerNameTyping()
    {
        CConnectionSettingsPage page;
        auto *name = namedChild<QLineEdit>(&page, "computerName");
        name->clear();
        QTest::keyClicks(name, "my/pc;$(x)");
        QCOMPARE(name->text(), QString("mypcx"));
    }

    // The proxy typed on the page carries the test, its password read back
    // from the password file.
    void throughProxy()
    {
        ProxyServer proxy(ProxyServer::Tinyproxy);
        proxy.setAccount("tester", "Pr0xy-pass");
        QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
        CConnectionSettingsPage page;
        namedChild<QGroupBox>(&page, "httpsProxy")->setChecked(true);
        namedChild<QLineEdit>(&page, "httpsProxyHostName")->setText("127.0.0.1");
        namedChild<QSpinBox>(&page, "httpsProxyPort")->setValue(proxy.port());
        namedChild<QLineEdit>(&page, "httpsProxyUserName")->setText("tester");
        namedChild<QLineEdit>(&page, "httpsProxyPassword")->setText("Pr0xy-pass");
        page.writeSettings();
        QVERIFY(!fileText(passwordFileName()).contains("Pr0xy-pass"));

        const QStringList shown = runTest();
        QVERIFY2(shown.value(9) == "Connection: OK", qPrintable(shown.join('|')));
        QVERIFY(proxy.waitForLog(QStringLiteral("CONNECT localhost:%1").arg(mServer.port())));
    }

    // A second Test while the first still waits (its window closed) stops
    // the first; the same window shows only the new test's lines.
    void testAgainWhileRunning()
    {
        QVERIFY(mServer.setRules({QJsonObject{{"path", "*"}, {"silence", true}, {"times", 1}},
                                  QJsonObject{{"path", "*"}, {"status_word", "S_OK"},
                                              {"response", QJsonObject{{"servertime", "1700000000"}}}}}));
        CConnectionSettingsPage page;
        auto *test = namedChild<QPushButton>(&page, "testButton");
        // The stand-in counts the earlier tests' requests too: the first
        // test's own must have reached it (and met the silence) before the
        // second starts.
        const int before = mServer.requests().size();
        test->click();
        QVERIFY(!test->isEnabled());
        auto *window = page.findChild<CTestConnectionResultsDialog *>();
        QVERIFY(window && window->isVisible());
        QVERIFY(mServer.waitForRequests(before + 1));
        window->close();
        QVERIFY(test->isEnabled());
        test->click();
        QCOMPARE(page.findChild<CTestConnectionResultsDialog *>(), window);
        QTRY_VERIFY_WITH_TIMEOUT(window->text().contains("Connection: OK"), 30000);
        QTRY_VERIFY(test->isEnabled());
        QCOMPARE(window->text().count("Sending request at"), 1);
        QVERIFY(!window->text().contains("timeout"));
    }
};

QTEST_MAIN(tst_ConnectionTest)
#include "tst_connectiontest.moc"
