// The short-link service against the web-API stand-in, its long-URL dialog
// and its preferences page.
#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/shorturlevent.h"
#include "network/cnetworkconfig.h"
#include "shorturl/clongurldialog.h"
#include "shorturl/cshorturl.h"
#include "shorturl/cshorturlsettingspage.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

namespace {
const QString Receiver = QStringLiteral("/client/receiver/");
const QString LongUrl = QStringLiteral("https://example.org/a very/long?x=1&y=2");

QJsonObject shortUrlRule(const QJsonObject &answer)
{
    QJsonObject rule = answer;
    rule.insert("path", Receiver);
    rule.insert("fields", QJsonObject{{"status", "C_LOGIN"}, {"url", LongUrl}});
    return rule;
}
bool showLongUrlDialog()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("ShortUrl"));
    return settings.value(QStringLiteral("showLongUrlDialog")).toBool();
}
} // namespace

class ShortUrlTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;
    int m_earlier = 0;

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        ConfigV2::set_path2files(TestSupport::configDir());
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        m_server.serveAsMarketplace();
        CUserData::setUserIdReceived(QStringLiteral("bob"));
        CUserData::setPassword(QStringLiteral("B0b pass"));
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")));
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/computerName"), QStringLiteral("desk-1"));
    }
    void init()
    {
        QVERIFY(m_server.clearRules());
        CNetworkConfig::setTimeout(0);
        // The X server may refuse the selection to a program that has had
        // no event yet: set until it holds.
        QVERIFY(QTest::qWaitFor(
            [] {
                QGuiApplication::clipboard()->setText(LongUrl);
                return QGuiApplication::clipboard()->text() == LongUrl;
            },
            5000));
        m_earlier = m_server.requestsTo(Receiver).size();
    }

    // The request's eight fields; the link replaces the long URL on the
    // clipboard only when the answer carries one.
    void request_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("timeout");
        QTest::newRow("link") << QJsonObject{{"status_word", "S_OK"}, {"response", QJsonObject{{"shorturl", "https://zrk.example.com/q1"}}}}
                              << "https://zrk.example.com/q1" << 0;
        QTest::newRow("no link") << QJsonObject{{"status_word", "S_OK"}} << LongUrl << 0;
        QTest::newRow("http 500") << QJsonObject{{"status", 500}, {"body", "x"}} << LongUrl << 0;
        QTest::newRow("not json") << QJsonObject{{"body", "<html>"}, {"content_type", "text/html"}} << LongUrl << 0;
        QTest::newRow("silent") << QJsonObject{{"silence", true}} << LongUrl << 1000;
    }
    void request()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, clipboard);
        QFETCH(int, timeout);
        QVERIFY(m_server.setRules({shortUrlRule(answer)}));
        CNetworkConfig::setTimeout(unsigned(timeout));
        BusRecorder bus({ZirkoEvent::ShortUrl});
        CShortUrl shortUrl;
        shortUrl.createShortUrl(LongUrl);
        QVERIFY(m_server.waitForRequests(m_earlier + 1, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(shortUrl.findChildren<QObject *>().isEmpty(), 10000);
        QCoreApplication::sendPostedEvents();
        const QJsonObject request = m_server.requestsTo(Receiver).value(m_earlier);
        QCOMPARE(WebApiStandIn::fieldOrder(request), (QStringList{"company", "computer", "password", "status", "uid", "url", "user", "version"}));
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("status").toString(), QStringLiteral("C_LOGIN"));
        QCOMPARE(fields.value("url").toString(), LongUrl);
        QCOMPARE(fields.value("company").toString(), QStringLiteral("acme"));
        QCOMPARE(fields.value("computer").toString(), QStringLiteral("desk-1"));
        QCOMPARE(fields.value("uid").toString(), CUserData::guid());
        QCOMPARE(fields.value("user").toString(), QStringLiteral("bob"));
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(bus.count(ZirkoEvent::ShortUrl), clipboard == LongUrl ? 0 : 1);
    }

    // OK follows the text; the validator keeps what cannot grow into a URL
    // out; the check box stores the setting at once.
    void longUrlDialog()
    {
        CLongUrlDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zirko ShortURL"));
        auto *edit = dialog.findChild<QLineEdit *>("longUrlLineEdit");
        auto *ok = dialog.findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        dialog.setUrl(QStringLiteral("www.example.org/x"));
        QCOMPARE(dialog.url(), QStringLiteral("www.example.org/x"));
        QVERIFY(ok->isEnabled());
        dialog.setUrl(QStringLiteral("not a url"));
        QCOMPARE(dialog.url(), QStringLiteral("www.example.org/x"));
        QCOMPARE(edit->toolTip(), QStringLiteral("not a url"));
        edit->clear();
        QVERIFY(!ok->isEnabled());
        dialog.show();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("zzz"));
        QCOMPARE(edit->text(), QString());
        QTest::keyClicks(edit, QStringLiteral("ht"));
        QCOMPARE(edit->text(), QStringLiteral("ht"));

        auto *check = dialog.findChild<QCheckBox *>("showCheck");
        check->setChecked(true);
        QCOMPARE(showLongUrlDialog(), false);
        check->setChecked(false);
        QCOMPARE(showLongUrlDialog(), true);
    }

    void settingsPage()
    {
        TestSupport::storeSetting(QStringLiteral("ShortUrl/showLongUrlDialog"), false);
        CShortUrlSettingsPage page;
        auto *box = page.findChild<QCheckBox *>("showLongUrlDialog");
        QCOMPARE(box->text(), QStringLiteral("Show long url dialog"));
        QVERIFY(!box->isChecked());
        page.restoreDefaults();
        QVERIFY(box->isChecked());
        page.writeSettings();
        QCOMPARE(showLongUrlDialog(), true);
        box->setChecked(false);
        page.writeSettings();
        QCOMPARE(showLongUrlDialog(), false);
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ShortUrlTest)
#include "tst_shorturl.moc"
