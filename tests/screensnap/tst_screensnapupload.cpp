// The screensnap upload road in the program's own process against the
// web-API stand-in: the ready dialog's choices reaching the request, the
// answer's link on the clipboard, in a balloon event and in the recent
// screensnaps entry; failures that show their error, bring their window back
// and let the next upload go; abort, also while another upload waits; one
// upload at a time with each answer settling its own record, each with its
// own dialog; the upload speed limit; recent screensnaps sent again, their
// saved copies removed only once the link has come, and never sent without
// their picture.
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
#include <QMessageBox>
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
#include "support/craftedpng.h"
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

// The shown upload dialogs, each with its error text (empty while its
// upload runs).
QMap<CScreensnapUploadDialog *, QString> shownUploadDialogs()
{
    QMap<CScreensnapUploadDialog *, QString> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<CScreensnapUploadDialog *>(widget);
        if (dialog && dialog->isVisible())
            shown.insert(dialog, dialog->errorText());
    }
    return shown;
}

// The shown upload dialog with this error text, null when none shows it.
CScreensnapUploadDialog *dialogShowing(const QString &error)
{
    const QMap<CScreensnapUploadDialog *, QString> shown = shownUploadDialogs();
    return shown.key(error, nullptr);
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

// A rule for the upload of this title only, answered once.
QJsonObject forTitle(QJsonObject rule, const QString &title)
{
    rule.insert("path", SnapPath);
    rule.insert("fields", QJsonObject{{"title", title}});
    rule.insert("times", 1);
    return rule;
}

QStringList titles(const QList<QJsonObject> &requests)
{
    QStringList sent;
    for (const QJsonObject &request : requests)
        sent << request.value("fields").toObject().value("title").toString();
    return sent;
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
        // The errors a test left shown.
        qDeleteAll(shownUploadDialogs().keys());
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

    // Every failure shows its error in red in the upload's dialog and
    // brings its window back at once; the clipboard and its store entry
    // keep no link. The upload waiting behind it goes on and gets its link,
    // the failed one is not sent again, and the picture can be sent again
    // from its window.
    void failureGoesOn_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("timeout");
        QTest::newRow("no short url") << QJsonObject{{"status_word", "S_OK"}} << "no short URL in the answer" << 0;
        QTest::newRow("server error word") << QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}} << "quota" << 0;
        QTest::newRow("link under an error word")
            << QJsonObject{{"status_word", "S_AUTHERR"}, {"response", QJsonObject{{"shorturl", "https://s.test/x"}}}}
            << "no short URL in the answer" << 0;
        QTest::newRow("not json") << QJsonObject{{"body", "<html>oops</html>"}, {"content_type", "text/html"}}
                                  << "no short URL in the answer" << 0;
        QTest::newRow("garbage") << QJsonObject{{"raw", "\x01\x02 not HTTP at all\r\n\r\n"}} << "" << 0;
        QTest::newRow("http 500") << QJsonObject{{"status", 500}, {"body", "broken"}} << "" << 0;
        QTest::newRow("dropped mid-body") << QJsonObject{{"drop_request_at", 100000}} << "" << 0;
        QTest::newRow("silent server") << QJsonObject{{"silence", true}} << "The server did not answer in time" << 1500;
    }
    void failureGoesOn()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QString, error);
        QFETCH(int, timeout);
        QVERIFY(m_server.setRules({forTitle(rule, "first"), forTitle(answer("https://s.test/next"), "second")}));
        CNetworkConfig::setTimeout(unsigned(timeout));
        // Well over 100 KB of body.
        QPointer<CDrawingWindow> first = openWindow(TestSupport::noiseImage(QSize(500, 400)), QStringLiteral("first"));
        QPointer<CDrawingWindow> second = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("second"));
        upload(first);
        upload(second);
        QVERIFY(!first->isVisible() && !second->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(first && first->isVisible(), 20000);
        const QMap<CScreensnapUploadDialog *, QString> shown = shownUploadDialogs();
        QStringList errors = shown.values();
        errors.removeAll(QString());
        QCOMPARE(errors.size(), 1);
        CScreensnapUploadDialog *failed = shown.key(errors.first());
        if (!error.isEmpty())
            QCOMPARE(errors.first(), error);
        QCOMPARE(failed->findChild<QLabel *>("errorLabel")->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        if (rule.contains("drop_request_at")) {
            const QJsonObject dropped = uploads().value(0);
            QCOMPARE(dropped.value("dropped_at").toInt(), 100000);
            QVERIFY(dropped.value("body_size").toInt() == 100000);
        }

        QTRY_VERIFY_WITH_TIMEOUT(!second, 20000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://s.test/next"));
        QVERIFY(storedLink(0).isEmpty());
        QCOMPARE(storedLink(1), QStringLiteral("https://s.test/next"));
        // The failure still shows; its OK only closes it.
        QVERIFY(failed->isVisible());
        QPointer<CScreensnapUploadDialog> guard(failed);
        clickButton(failed->findChild<QDialogButtonBox *>("buttonBox"), QDialogButtonBox::Ok);
        QTRY_VERIFY(!guard);
        QVERIFY(first && first->isVisible());
        // A request dropped mid-body carries no fields to the log.
        QCOMPARE(titles(uploads()).mid(1), QStringList{"second"});

        CNetworkConfig::setTimeout(0);
        upload(first);
        QTRY_VERIFY_WITH_TIMEOUT(!first, 20000);
        QCOMPARE(titles(uploads()).mid(1), (QStringList{"second", "first"}));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("https://s.test/")));
        QCOMPARE(m_snap->recentScreensnaps()->rowCount(), 3);
        QCOMPARE(storedLink(2), QGuiApplication::clipboard()->text());
        QTRY_VERIFY(shownUploadDialogs().isEmpty());
    }

    // Given up while another upload waits (Abort, Escape or the dialog
    // closed): its window comes back, and the next upload runs in a dialog
    // of its own, which shows its refusal while its window comes back; a
    // third upload then gets its link.
    void givenUpWhileAnotherWaits_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Abort") << "abort";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closed") << "close";
    }
    void givenUpWhileAnotherWaits()
    {
        QFETCH(QString, how);
        const QString quota = QStringLiteral("quota");
        QVERIFY(m_server.setRules({forTitle(QJsonObject{{"silence", true}}, "A"),
                                   forTitle(QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}}, "B"),
                                   forTitle(answer("https://s.test/c"), "C")}));
        QPointer<CDrawingWindow> a = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("A"));
        QPointer<CDrawingWindow> b = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("B"));
        QPointer<CDrawingWindow> c = openWindow(TestSupport::noiseImage(QSize(40, 30)), QStringLiteral("C"));
        upload(a);
        upload(b);
        QTRY_COMPARE(shownUploadDialogs().size(), 1);
        CScreensnapUploadDialog *held = shownUploadDialogs().firstKey();
        QVERIFY(QTest::qWaitForWindowExposed(held));
        // A's request is out, its answer held.
        QTRY_VERIFY_WITH_TIMEOUT(titles(uploads()).contains("A"), 20000);
        if (how == QLatin1String("abort")) {
            clickButton(held->findChild<QDialogButtonBox *>("buttonBox"), QDialogButtonBox::Abort);
        } else if (how == QLatin1String("escape")) {
            held->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(held));
            QTest::keyClick(held, Qt::Key_Escape);
        } else {
            held->close();
        }
        QTRY_VERIFY(a && a->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(dialogShowing(quota), 20000);
        QTRY_VERIFY(b && b->isVisible());
        QCOMPARE(titles(uploads()), (QStringList{"A", "B"}));

        upload(c);
        QTRY_VERIFY_WITH_TIMEOUT(!c, 20000);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://s.test/c"));
        QCOMPARE(titles(uploads()), (QStringList{"A", "B", "C"}));
        QVERIFY(dialogShowing(quota));
        QVERIFY(a && a->isVisible() && b && b->isVisible());
        QCOMPARE(storedLink(2), QStringLiteral("https://s.test/c"));
        QVERIFY(storedLink(0).isEmpty() && storedLink(1).isEmpty());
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
    // own upload, and the local copies go when asked, once the links came.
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
        first.insert("delay_ms", 300);
        QJsonObject second = answer("https://s.test/r2");
        second.insert("times", 1);
        QVERIFY(m_server.setRules({first, second}));
        QVERIFY(QMetaObject::invokeMethod(store, "uploadRequest",
                                          Q_ARG(QModelIndexList, (QModelIndexList{store->index(0), store->index(1)})),
                                          Q_ARG(CPermissions, CPermissions(CPermissions::Team)), Q_ARG(bool, true)));
        QVERIFY(QFileInfo::exists(local.filePath("a.png")));
        QVERIFY(QFileInfo::exists(local.filePath("b.png")));
        QTRY_COMPARE_WITH_TIMEOUT(storedLink(1), QStringLiteral("https://s.test/r2"), 20000);
        QCOMPARE(storedLink(0), QStringLiteral("https://s.test/r1"));
        QVERIFY(!QFileInfo::exists(local.filePath("a.png")));
        QVERIFY(!QFileInfo::exists(local.filePath("b.png")));
        QVERIFY(store->localPath(store->index(0)).isEmpty());
        QVERIFY(store->localPath(store->index(1)).isEmpty());
        const QList<QJsonObject> requests = uploads();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).value("fields").toObject().value("permissions").toString(), QStringLiteral("team"));
        QCOMPARE(requests.at(1).value("fields").toObject().value("title").toString(), QStringLiteral("b.png"));
    }

    // "Remove local file after upload" keeps the user's file when the
    // upload is refused, given up or fails: only a link lets it go.
    void localCopyKeptWithoutLink_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<bool>("abort");
        QTest::newRow("refused") << QJsonObject{{"status_word", "S_ERROR"}, {"errmsg", "quota"}} << false;
        QTest::newRow("no short url") << QJsonObject{{"status_word", "S_OK"}} << false;
        QTest::newRow("dropped mid-body") << QJsonObject{{"drop_request_at", 100}} << false;
        QTest::newRow("given up") << QJsonObject{{"silence", true}} << true;
    }
    void localCopyKeptWithoutLink()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(bool, abort);
        CRecentScreensnapsModel *store = m_snap->recentScreensnaps();
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("mine.png"));
        QVERIFY(TestSupport::noiseImage(QSize(60, 40)).save(path));
        const quint64 id = store->addScreensnap(path, QStringLiteral("acme"), QStringLiteral("mine"), QString(),
                                                QPixmap::fromImage(TestSupport::noiseImage(QSize(60, 40))));
        QVERIFY(m_server.setRules({forTitle(rule, "mine")}));
        TraceCapture trace;
        QVERIFY(QMetaObject::invokeMethod(store, "uploadRequest", Q_ARG(QModelIndexList, (QModelIndexList{store->index(0)})),
                                          Q_ARG(CPermissions, CPermissions(CPermissions::Public)), Q_ARG(bool, true)));
        QTRY_COMPARE_WITH_TIMEOUT(uploads().size(), 1, 20000);
        if (abort) {
            QTRY_COMPARE(shownUploadDialogs().size(), 1);
            clickButton(shownUploadDialogs().firstKey()->findChild<QDialogButtonBox *>("buttonBox"),
                        QDialogButtonBox::Abort);
        }
        QTRY_VERIFY_WITH_TIMEOUT(trace.contains(abort ? QStringLiteral("given up, store id ")
                                                      : QStringLiteral("upload failed:")),
                                 20000);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(store->localPath(store->index(0)), path);
        QVERIFY(storedLink(0).isEmpty());
        CRecentScreensnapsModel reread;
        reread.loadScreensnaps();
        QCOMPARE(reread.localPath(reread.index(0)), path);
        QCOMPARE(reread.id(reread.index(0)), id);
    }

    // An entry whose picture copy has gone or is refused is not sent: the
    // user is told as Draw tells, the entry gets no link and keeps its
    // saved copy; the entries beside it are sent, also one whose saved copy
    // went meanwhile (it keeps its path).
    void reuploadWithoutPicture_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::newRow("copy gone") << QByteArray();
        QTest::newRow("copy declaring 20000 x 20000") << CraftedPng::blank(20000, 20000);
    }
    void reuploadWithoutPicture()
    {
        QFETCH(QByteArray, copy);
        CRecentScreensnapsModel *store = m_snap->recentScreensnaps();
        QTemporaryDir local;
        for (const QString &name : {QStringLiteral("kept"), QStringLiteral("lost")}) {
            const QString path = local.filePath(name + QStringLiteral(".png"));
            QVERIFY(TestSupport::noiseImage(QSize(20, 20)).save(path));
            store->addScreensnap(path, QStringLiteral("acme"), name, QString(),
                                 QPixmap::fromImage(TestSupport::noiseImage(QSize(20, 20))));
        }
        // Between the listing and the upload.
        const QString lost = store->pixmapPath(store->index(1));
        QVERIFY(QFile::remove(lost));
        QVERIFY(QFile::remove(local.filePath("kept.png")));
        TraceCapture trace;
        if (!copy.isEmpty()) {
            QFile file(lost);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(copy);
        }
        QVERIFY(m_server.setRules({answer("https://s.test/kept")}));
        QVERIFY(QMetaObject::invokeMethod(store, "uploadRequest",
                                          Q_ARG(QModelIndexList, (QModelIndexList{store->index(0), store->index(1)})),
                                          Q_ARG(CPermissions, CPermissions(CPermissions::Public)), Q_ARG(bool, true)));
        QMessageBox *box = TestSupport::visibleTopLevel<QMessageBox>();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Zirko Screensnap error"));
        QCOMPARE(box->text(), QStringLiteral("can't upload a null image"));
        QCOMPARE(box->informativeText(), QStringLiteral("lost"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QTRY_COMPARE_WITH_TIMEOUT(storedLink(0), QStringLiteral("https://s.test/kept"), 20000);
        QCOMPARE(titles(uploads()), QStringList{"kept"});
        QVERIFY(trace.contains(QStringLiteral("can't remove file")));
        QCOMPARE(store->localPath(store->index(0)), local.filePath("kept.png"));
        QVERIFY(storedLink(1).isEmpty());
        QVERIFY(QFileInfo::exists(local.filePath("lost.png")));
        QCOMPARE(store->localPath(store->index(1)), local.filePath("lost.png"));
        box->close();
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ScreensnapUploadTest)
#include "tst_screensnapupload.moc"
