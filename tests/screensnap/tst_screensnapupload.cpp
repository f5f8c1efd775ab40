// The screensnap upload road in the program's own process against the
// web-API stand-in: the ready dialog's choices reaching the request, the
// answer's link on the clipboard, in a balloon event and in the recent
// screensnaps entry; failures that keep the picture and its window; abort;
// one upload at a time with each answer settling its own record; the upload
// speed limit.
#include <QtTest>

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>

#include "account/cuserdata.h"
#include "account/teamlistevent.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "core/shorturlevent.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "screensnap/cscreensnapreadydialog.h"
#include "screensnap/cscreensnapuploaddialog.h"
#include "screensnaptools.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"

using ScreensnapTools::setClipboard;

namespace {
const QString SnapPath = QStringLiteral("/client/receiverScreenSnap/");

QList<CDrawingWindow *> drawingWindows()
{
    QList<CDrawingWindow *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<CDrawingWindow *>(widget))
            found << window;
    }
    return found;
}

CScreensnapUploadDialog *uploadDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<CScreensnapUploadDialog *>(widget))
            return dialog;
    }
    return nullptr;
}

void clickButton(QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    QVERIFY(box && box->button(which));
    box->button(which)->click();
}

QJsonObject answer(const QString &link)
{
    return QJsonObject{{"path", SnapPath}, {"status_word", "S_OK"}, {"response", QJsonObject{{"shorturl", link}}}};
}
} // namespace

class ScreensnapUploadTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    QWidget *m_main = nullptr;
    CScreensnap *m_snap = nullptr;
    int m_earlier = 0;

    // This test function's uploads.
    QList<QJsonObject> uploads() const { return m_server.requestsTo(SnapPath).mid(m_earlier); }

    CDrawingWindow *openWindow(const QImage &image, const QString &title = QStringLiteral("shot"))
    {
        const QList<CDrawingWindow *> before = drawingWindows();
        QMetaObject::invokeMethod(m_snap, "_q_handleImage", Q_ARG(QImage, image), Q_ARG(QString, title));
        for (CDrawingWindow *window : drawingWindows()) {
            if (!before.contains(window))
                return window;
        }
        return nullptr;
    }
    CDrawingWindow *openWindow() { return openWindow(TestSupport::noiseImage(QSize(40, 30))); }
    // The upload the ready dialog asks for, as it passes it on.
    static void upload(CDrawingWindow *window, const QString &team = QStringLiteral("acme"))
    {
        window->handleUploadRequest(window->pixmap(), window->title(), QStringLiteral("d"),
                                    CPermissions(CPermissions::Public), team);
    }
    // Runs act on the ready dialog once the window's close request has
    // opened it (it runs modally, so the test acts from a timer).
    static void onReadyDialog(CDrawingWindow *window, std::function<void(CScreensnapReadyDialog *)> act)
    {
        auto *timer = new QTimer(window);
        QObject::connect(timer, &QTimer::timeout, window, [timer, window, act] {
            CScreensnapReadyDialog *dialog = window->readyDialog();
            if (!dialog || !dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
        });
        timer->start(20);
    }
    QString storedLink(quint64 row) const
    {
        CRecentScreensnapsModel *store = m_snap->recentScreensnaps();
        return store->shortUrl(store->index(int(row)));
    }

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
        CUserData::setUserName(QStringLiteral("Bob Stone"));
        CUserData::setPassword(QStringLiteral("B0b pass"));
        CZirko::createLocations();
        m_main = new QWidget;
    }
    void cleanupTestCase()
    {
        delete m_main;
    }
    void init()
    {
        QVERIFY(m_server.clearRules());
        CNetworkConfig::setTimeout(0);
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapUsing"), false);
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapValue"), 0);
        TestSupport::storeSetting(QStringLiteral("Screensnap/currentPermissions"), QStringLiteral("Public"));
        QDir(CRecentScreensnapsModel::folderPath()).removeRecursively();
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")));
        m_snap = new CScreensnap(m_main);
        ZirkoEventManager::instance()->sendEvent(new TeamListEvent(
            {CTeam(QStringLiteral("acme"), QStringLiteral("Acme design")), CTeam(QStringLiteral("beta"), QStringLiteral("Beta labs"))}));
        QCoreApplication::sendPostedEvents();
        QVERIFY(setClipboard(QStringLiteral("before")));
        m_earlier = m_server.requestsTo(SnapPath).size();
    }
    void cleanup()
    {
        delete m_snap;
        m_snap = nullptr;
        qDeleteAll(drawingWindows());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Close, then the ready dialog: title, password, another team, Upload.
    // The request carries them in name order; the link reaches clipboard,
    // bus and store, and window and upload dialog go.
    void readyDialogToLink()
    {
        TraceCapture trace;
        BusRecorder bus({ZirkoEvent::ShortUrl});
        QVERIFY(m_server.setRules({answer("https://s.test/a1")}));
        QPointer<CDrawingWindow> window = openWindow(TestSupport::noiseImage(QSize(64, 48)), QStringLiteral("shot"));
        QVERIFY(window);
        onReadyDialog(window, [](CScreensnapReadyDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Screensnap is ready - Zirko screensnap"));
            QCOMPARE(dialog->findChild<QLineEdit *>("titleLineEdit")->text(), QStringLiteral("shot"));
            QCOMPARE(dialog->findChild<QLineEdit *>("userInfoLineEdit")->text(), QStringLiteral("Bob Stone"));
            QVERIFY(dialog->findChild<QRadioButton *>("publicRadio")->isChecked());
            auto *combo = dialog->findChild<QComboBox *>("teamComboBox");
            QCOMPARE(combo->currentText(), QStringLiteral("Acme design"));
            dialog->findChild<QLineEdit *>("titleLineEdit")->setText(QStringLiteral("t"));
            dialog->findChild<QTextEdit *>("descriptionEdit")->setPlainText(QStringLiteral("what <b>it</b> is"));
            dialog->findChild<QRadioButton *>("passwordRadio")->setChecked(true);
            dialog->findChild<QLineEdit *>("passwordLineEdit")->setText(QStringLiteral("p w%"));
            combo->setCurrentIndex(combo->findText(QStringLiteral("Beta labs")));
            dialog->findChild<QPushButton *>("uploadButton")->click();
        });
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!uploads().isEmpty(), 20000);
        const QJsonObject request = uploads().value(0);
        QCOMPARE(request.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(WebApiStandIn::fieldOrder(request), (QStringList{"author", "company", "description", "password", "permissions", "screen", "status",
                                     "timestamp", "title", "url", "user", "version"}));
        const QJsonObject fields = request.value("fields").toObject();
        QCOMPARE(fields.value("status").toString(), QStringLiteral("C_NORMAL"));
        QCOMPARE(fields.value("company").toString(), QStringLiteral("beta"));
        QCOMPARE(fields.value("user").toString(), QStringLiteral("bob"));
        QCOMPARE(fields.value("password").toString(), QStringLiteral("B0b pass"));
        QCOMPARE(fields.value("author").toString(), QStringLiteral("Bob Stone"));
        QCOMPARE(fields.value("title").toString(), QStringLiteral("t"));
        QCOMPARE(fields.value("description").toString(), QStringLiteral("what <b>it</b> is"));
        QCOMPARE(fields.value("permissions").toString(), QStringLiteral("password:p w%"));
        QCOMPARE(fields.value("version").toString(), QStringLiteral("Linux/3.12.19"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(qAbs(fields.value("timestamp").toString().toLongLong() - now) < 60);
        const QUrl url(fields.value("url").toString());
        QCOMPARE(url.path(), QStringLiteral("/scripts/screensnap"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("company_id"), QStringLiteral("beta"));
        QCOMPARE(query.queryItemValue("user_id"), QStringLiteral("bob"));
        QVERIFY(qAbs(query.queryItemValue("client_ts").toLongLong() - now) < 60);
        const QByteArray screen = WebApiStandIn::filePart(request, QStringLiteral("screen"));
        QVERIFY(screen.startsWith("\xff\xd8"));
        QCOMPARE(QImage::fromData(screen).size(), QSize(64, 48));

        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://s.test/a1"));
        QTRY_VERIFY(!window);
        QTRY_VERIFY(!uploadDialog());
        QTRY_COMPARE(bus.count(ZirkoEvent::ShortUrl), 1);
        QCOMPARE(bus.events<ShortUrlEvent>(ZirkoEvent::ShortUrl).value(0)->shortUrl(), QUrl("https://s.test/a1"));
        QCOMPARE(storedLink(0), QStringLiteral("https://s.test/a1"));
        QCOMPARE(m_snap->recentScreensnaps()->teamId(m_snap->recentScreensnaps()->index(0)), QStringLiteral("beta"));
        QVERIFY(!trace.contains(QStringLiteral("p w%")));
        QVERIFY(!trace.contains(QStringLiteral("B0b pass")));
    }

    // Exit closes the window without an upload; Cancel goes back to it.
    void readyDialogExitAndCancel()
    {
        QPointer<CDrawingWindow> window = openWindow();
        onReadyDialog(window, [](CScreensnapReadyDialog *dialog) {
            dialog->findChild<QPushButton *>("discardButton")->click();
        });
        window->close();
        QTRY_VERIFY(window->readyDialog() && !window->readyDialog()->isVisible());
        QVERIFY(window && window->isVisible());
        onReadyDialog(window, [](CScreensnapReadyDialog *dialog) {
            dialog->findChild<QPushButton *>("exitButton")->click();
        });
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(uploads().isEmpty());
    }

    // Every failure shows its error in red and keeps the picture: the
    // window stays hidden, the clipboard and the store entry keep no link.
    // Giving up brings the window back, and a second upload succeeds.
    void failureKeepsPicture_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("viaOk");
        QTest::newRow("no short url") << QJsonObject{{"status_word", "S_OK"}} << "no short URL in the answer" << 0 << false;
        QTest::newRow("server error word") << QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}} << "quota" << 0 << false;
        QTest::newRow("link under an error word")
            << QJsonObject{{"status_word", "S_AUTHERR"}, {"response", QJsonObject{{"shorturl", "https://s.test/x"}}}}
            << "no short URL in the answer" << 0 << true;
        QTest::newRow("not json") << QJsonObject{{"body", "<html>oops</html>"}, {"content_type", "text/html"}}
                                  << "no short URL in the answer" << 0 << false;
        QTest::newRow("http 500") << QJsonObject{{"status", 500}, {"body", "broken"}} << "" << 0 << true;
        QTest::newRow("dropped mid-body") << QJsonObject{{"drop_request_at", 100000}} << "" << 0 << true;
        QTest::newRow("silent server") << QJsonObject{{"silence", true}} << "The server did not answer in time" << 1500
                                       << false;
    }
    void failureKeepsPicture()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QString, error);
        QFETCH(int, timeout);
        QFETCH(bool, viaOk);
        rule.insert("path", SnapPath);
        rule.insert("times", 1);
        QVERIFY(m_server.setRules({rule}));
        CNetworkConfig::setTimeout(unsigned(timeout));
        // Well over 100 KB of body.
        QPointer<CDrawingWindow> window = openWindow(TestSupport::noiseImage(QSize(500, 400)));
        upload(window);
        QVERIFY(!window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(uploadDialog() && !uploadDialog()->errorText().isEmpty(), 20000);
        CScreensnapUploadDialog *dialog = uploadDialog();
        if (rule.contains("drop_request_at")) {
            const QJsonObject dropped = uploads().value(0);
            QCOMPARE(dropped.value("dropped_at").toInt(), 100000);
            QVERIFY(dropped.value("body_size").toInt() == 100000);
        }
        if (!error.isEmpty())
            QCOMPARE(dialog->errorText(), error);
        QCOMPARE(dialog->findChild<QLabel *>("errorLabel")->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        QVERIFY(window && !window->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QVERIFY(storedLink(0).isEmpty());

        CNetworkConfig::setTimeout(0);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        clickButton(buttons, viaOk ? QDialogButtonBox::Ok : QDialogButtonBox::Abort);
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(!uploadDialog());

        upload(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("https://s.test/")));
        QCOMPARE(m_snap->recentScreensnaps()->rowCount(), 2);
        QVERIFY(storedLink(0).isEmpty());
        QCOMPARE(storedLink(1), QGuiApplication::clipboard()->text());
    }

    // Abort while the body is on its way: the connection closes and the
    // window comes back.
    void abortWhileSending()
    {
        TraceCapture trace;
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapUsing"), true);
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapValue"), 8);
        QPointer<CDrawingWindow> window = openWindow(TestSupport::noiseImage(QSize(100, 100)));
        upload(window);
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains(QStringLiteral("Upload progress:")), 20000);
        clickButton(uploadDialog()->findChild<QDialogButtonBox *>("buttonBox"), QDialogButtonBox::Abort);
        QTRY_VERIFY(window && window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject &event : m_server.events()) {
                    if (event.value("event").toString() == QLatin1String("client-closed"))
                        return true;
                }
                return false;
            }(),
            20000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Two windows back to back: the second is sent after the first is
    // answered, and each entry gets its own link.
    void backToBack()
    {
        QJsonObject first = answer("https://s.test/a1");
        first.insert("times", 1);
        first.insert("delay_ms", 300);
        QJsonObject second = answer("https://s.test/a2");
        second.insert("times", 1);
        QVERIFY(m_server.setRules({first, second}));
        QPointer<CDrawingWindow> one = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("one"));
        QPointer<CDrawingWindow> two = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("two"));
        upload(one);
        upload(two);
        // A second request from a waiting window adds nothing.
        upload(two);
        QTRY_VERIFY_WITH_TIMEOUT(!one && !two, 20000);
        QTRY_VERIFY(!uploadDialog());
        QCOMPARE(uploads().size(), 2);
        QCOMPARE(uploads().at(0).value("fields").toObject().value("title").toString(), "one");
        QCOMPARE(m_snap->recentScreensnaps()->rowCount(), 2);
        QCOMPARE(storedLink(0), QStringLiteral("https://s.test/a1"));
        QCOMPARE(storedLink(1), QStringLiteral("https://s.test/a2"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://s.test/a2"));
    }

    // The picture travels as the JPEG the image writer makes at the quality
    // of "Snapshots/imageQuality" (100 by default), byte for byte.
    void screenAtStoredQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::newRow("embedded default") << 100;
        QTest::newRow("stored 60") << 60;
        QTest::newRow("stored 5") << 5;
    }
    void screenAtStoredQuality()
    {
        QFETCH(int, quality);
        TestSupport::storeSetting(QStringLiteral("Snapshots/imageQuality"), quality);
        QVERIFY(m_server.setRules({answer("https://s.test/q")}));
        QPointer<CDrawingWindow> window = openWindow(TestSupport::noiseImage(QSize(64, 48)));
        const QImage picture = window->pixmap().toImage();
        upload(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window, 20000);
        TestSupport::storeSetting(QStringLiteral("Snapshots/imageQuality"), 100);
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        QVERIFY(writer.write(picture));
        QCOMPARE(WebApiStandIn::filePart(uploads().value(0), QStringLiteral("screen")), expected);
    }

    // The limit applies only while it is switched on, whatever its value.
    void speedLimit_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void speedLimit()
    {
        QFETCH(bool, on);
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapUsing"), on);
        TestSupport::storeSetting(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapValue"), 80);
        QPointer<CDrawingWindow> window = openWindow(TestSupport::noiseImage(QSize(240, 180)));
        upload(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window, 30000);
        const QJsonObject request = uploads().value(0);
        const int size = request.value("body_size").toInt();
        const QJsonArray arrivals = request.value("body_arrivals").toArray();
        const int took = arrivals.last().toArray().at(0).toInt();
        // 80 kbit/s: 1024 bytes in 102.4 ms.
        const int paced = int(size / 1024.0 * 102.4);
        QVERIFY2(size > 20000, qPrintable(QString::number(size)));
        if (on)
            QVERIFY2(took >= paced * 9 / 10, qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(took).arg(size)));
        else
            QVERIFY2(took < paced / 2, qPrintable(QStringLiteral("%1 ms for %2 bytes").arg(took).arg(size)));
    }

    // Recent screensnaps uploaded again: each entry gets the link of its
    // own upload, and the local copies go when asked.
    void reuploadFromStore()
    {
        CRecentScreensnapsModel *store = m_snap->recentScreensnaps();
        QTemporaryDir local;
        QList<quint64> ids;
        for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png")}) {
            const QString path = local.filePath(name);
            QVERIFY(TestSupport::noiseImage(QSize(20, 20)).save(path));
            ids << store->addScreensnap(path, QStringLiteral("acme"), name, QString(), QPixmap::fromImage(TestSupport::noiseImage(QSize(20, 20))));
        }
        QJsonObject first = answer("https://s.test/r1");
        first.insert("times", 1);
        QJsonObject second = answer("https://s.test/r2");
        second.insert("times", 1);
        QVERIFY(m_server.setRules({first, second}));
        QVERIFY(QMetaObject::invokeMethod(store, "uploadRequest",
                                          Q_ARG(QModelIndexList, (QModelIndexList{store->index(0), store->index(1)})),
                                          Q_ARG(CPermissions, CPermissions(CPermissions::Team)), Q_ARG(bool, true)));
        QVERIFY(!QFileInfo::exists(local.filePath("a.png")));
        QVERIFY(!QFileInfo::exists(local.filePath("b.png")));
        QVERIFY(store->localPath(store->index(0)).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(storedLink(1), QStringLiteral("https://s.test/r2"), 20000);
        QCOMPARE(storedLink(0), QStringLiteral("https://s.test/r1"));
        const QList<QJsonObject> requests = uploads();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).value("fields").toObject().value("permissions").toString(), QStringLiteral("team"));
        QCOMPARE(requests.at(1).value("fields").toObject().value("title").toString(), QStringLiteral("b.png"));
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ScreensnapUploadTest)
#include "tst_screensnapupload.moc"
