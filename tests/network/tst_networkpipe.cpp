#include <QtTest>
#include <QtWidgets>

#include <functional>

#include "update/cautoupdaterthread.h"
#include "app/cmainwindow.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "network/cacceptedcertificates.h"
#include "network/cnetworkconfig.h"
#include "network/cnetworkpipe.h"
#include "network/cnetworkreply.h"
#include "network/csslerror.h"
#include "network/cwww.h"
#include "shared/csecuritywarningdialog.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

using Pairs = QList<QPair<QString, QString>>;
Q_DECLARE_METATYPE(Pairs)

// What a pipe reported, in order. It lives in the test's thread, so the
// signals of a pipe on a worker thread reach it queued.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(CNetworkPipe *pipe)
    {
        connect(pipe, &CNetworkPipe::error, this, [this](const QString &text) { events << "error " + text; });
        connect(pipe, &CNetworkPipe::timeoutExpired, this, [this] { events << QStringLiteral("timeout"); });
        connect(pipe, &CNetworkPipe::networkError, this, [this](const CNetworkError &error) {
            events << QStringLiteral("networkError %1").arg(error.code());
        });
        connect(pipe, &CNetworkPipe::responseReceived, this, [this](const CNetworkResponse &response) {
            events << QStringLiteral("response %1").arg(response.httpStatusCode());
            responses << response;
        });
        connect(pipe, &CNetworkPipe::uploadProgress, this,
                [this](int percent) { events << QStringLiteral("progress %1").arg(percent); });
        connect(pipe, &CNetworkPipe::serverMaintenance, this,
                [this](bool on) { events << QStringLiteral("maintenance %1").arg(int(on)); });
    }

    bool answered() const { return !events.filter(QRegularExpression("^response ")).isEmpty(); }
    bool failedHandshake() const
    {
        return events.contains(QStringLiteral("networkError %1").arg(CNetworkError::SslHandshakeFailedError));
    }
    bool ended() const { return answered() || failedHandshake() || !events.filter("error ").isEmpty(); }
    QStringList only(const QString &prefix) const { return events.filter(QRegularExpression("^" + prefix)); }

    QStringList events;
    QList<CNetworkResponse> responses;
};

// Answers the security warnings that open while it runs: it looks every
// 20 ms, also inside the warning's own modal loop.
class WarningAnswerer : public QObject
{
    Q_OBJECT
public:
    QString button;                    // object name of the button to press; empty: leave it open
    bool checkIgnoreAll = false;       // tick "Ignore all security warnings" first
    std::function<void()> onShown;     // once per new warning
    std::function<bool()> mayAnswer;   // answer only once this holds
    QStringList titles;
    QStringList messages;

    WarningAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &WarningAnswerer::poll);
        m_timer.start(20);
    }

private:
    void poll()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CSecurityWarningDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            if (!dialog->property("seenByTest").toBool()) {
                dialog->setProperty("seenByTest", true);
                titles << dialog->windowTitle();
                messages << dialog->findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
                if (onShown)
                    onShown();
            }
            if (button.isEmpty() || (mayAnswer && !mayAnswer()))
                continue;
            if (checkIgnoreAll)
                dialog->findChild<QCheckBox *>(QStringLiteral("doNotShowAgainCheck"))->setChecked(true);
            dialog->findChild<QPushButton *>(button)->click();
        }
    }

    QTimer m_timer;
};

static void setWarningsShown(bool shown)
{
    CSettingsV2RW settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    settings.setValue(QStringLiteral("displaySecurityWarnings"), shown);
}

static bool warningsShown()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("displaySecurityWarnings")).toBool();
}

static QString headerValue(const QJsonObject &request, const QString &name, int *count = nullptr)
{
    QString value;
    int found = 0;
    for (const QJsonValue &pair : request.value(QStringLiteral("headers")).toArray()) {
        if (pair.toArray().at(0).toString() == name) {
            value = pair.toArray().at(1).toString();
            ++found;
        }
    }
    if (count)
        *count = found;
    return value;
}

class NetworkPipeTest : public QObject
{
    Q_OBJECT
    WebApiStandIn m_server;     // trusted
    WebApiStandIn m_untrusted;  // its CA is nobody's
    QThread m_worker;
    QThread m_otherWorker;  // a pipe waiting for an answer holds its thread
    QPointer<CMainWindow> m_window;

    CNetworkPipe *newPipe(bool onWorker, const QUrl &url, QThread *thread = nullptr)
    {
        auto *pipe = new CNetworkPipe;
        CNetworkRequest request(url, CNetworkRequest::Get);
        request.setRequestId(QStringLiteral("pipe-test"));
        pipe->setRequest(request);
        if (onWorker)
            pipe->moveToThread(thread ? thread : &m_worker);
        return pipe;
    }
    static void send(CNetworkPipe *pipe)
    {
        QMetaObject::invokeMethod(pipe, "sendRequest", Qt::QueuedConnection);
    }
    // The decision stored for the certificate as shown for host (any problem
    // the user saw counts).
    static int decision(const QSslCertificate &certificate, const QString &host = QStringLiteral("localhost"))
    {
        return CAcceptedCertificates::instance()->decision(certificate, host, {});
    }
    // The problems a socket reports for the certificate at host.
    static QList<QSslError> problems(const QSslCertificate &certificate,
                                     const QString &host = QStringLiteral("localhost"))
    {
        return QSslCertificate::verify({certificate}, host);
    }

private slots:
    void initTestCase()
    {
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        ConfigV2::set_path2files(TestSupport::configDir());
        qRegisterMetaType<CNetworkResponse>("CNetworkResponse");
        qRegisterMetaType<CNetworkError>("CNetworkError");
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        QVERIFY2(m_untrusted.start(), qPrintable(m_untrusted.errorString()));
        QVERIFY(m_untrusted.setRules({QJsonObject{{"path", "*"}, {"status_word", "S_OK"}}}));
        m_worker.start();
        m_otherWorker.start();
        m_window = new CMainWindow;
    }
    void cleanupTestCase()
    {
        for (QThread *thread : {&m_worker, &m_otherWorker}) {
            thread->quit();
            thread->wait();
        }
        delete m_window;
    }
    void init()
    {
        CAcceptedCertificates::instance()->clear();
        setWarningsShown(true);
        CSecurityWarningDialog::setAutoRejectInterval(55000);
        CNetworkConfig::setTimeout(0);
        QVERIFY(m_server.clearRules());
        if (!m_window)
            m_window = new CMainWindow;
    }

    void requestHeaders_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<Pairs>("extraHeaders");
        QTest::addColumn<Pairs>("expected");  // name, value; an empty value: absent
        const QString multipart = QStringLiteral("multipart/form-data; boundary=\"----ZIIIRRRRKKKKOOOOOO\"");
        QTest::newRow("post") << int(CNetworkRequest::Post) << Pairs()
                              << Pairs{{"Content-Type", multipart}, {"Accept", "application/json"}};
        QTest::newRow("post with own headers")
            << int(CNetworkRequest::Post) << Pairs{{"X-Trace", "t1"}, {"Accept", "text/xml"}}
            << Pairs{{"Content-Type", multipart}, {"Accept", "text/xml"}, {"X-Trace", "t1"}};
        QTest::newRow("get") << int(CNetworkRequest::Get) << Pairs{{"X-Trace", "t1"}}
                             << Pairs{{"Content-Type", ""}, {"Content-Length", ""}, {"Accept", ""}, {"X-Trace", ""}};
    }
    void requestHeaders()
    {
        QFETCH(int, method);
        QFETCH(Pairs, extraHeaders);
        QFETCH(Pairs, expected);
        QVERIFY(m_server.clearRules());
        CNetworkPipe pipe;
        CNetworkRequest request(m_server.url("/headers"), method);
        request.setParameter(QStringLiteral("b"), 2);
        request.setParameter(QStringLiteral("a"), QStringLiteral("one"));
        for (const auto &header : extraHeaders)
            request.setRawHeader(header.first, header.second);
        pipe.setRequest(request);
        Recorder recorder(&pipe);
        const int before = m_server.requests().size();
        pipe.sendRequest();
        QVERIFY(m_server.waitForRequests(before + 1));
        const QJsonObject logged = m_server.requests().last();
        QCOMPARE(logged.value("method").toString(), method == CNetworkRequest::Post ? "POST" : "GET");
        for (const auto &pair : expected) {
            int count = 0;
            const QString value = headerValue(logged, pair.first, &count);
            QCOMPARE(count, pair.second.isEmpty() ? 0 : 1);
            QCOMPARE(value, pair.second);
        }
        if (method == CNetworkRequest::Post) {
            QCOMPARE(headerValue(logged, "Content-Length").toInt(), logged.value("body_size").toInt());
            QCOMPARE(logged.value("field_order").toArray(), QJsonArray({"a", "b"}));
        }
    }

    // A POST without parameters and files goes nowhere; a bare GET goes out.
    void emptyRequest_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("sent");
        QTest::newRow("post") << int(CNetworkRequest::Post) << false;
        QTest::newRow("get") << int(CNetworkRequest::Get) << true;
    }
    void emptyRequest()
    {
        QFETCH(int, method);
        QFETCH(bool, sent);
        CNetworkPipe pipe;
        pipe.setRequest(CNetworkRequest(m_server.url("/empty"), method));
        Recorder recorder(&pipe);
        const int before = m_server.requests().size();
        pipe.sendRequest();
        if (sent) {
            QVERIFY(m_server.waitForRequests(before + 1));
            QTRY_VERIFY(recorder.answered());
        } else {
            QCOMPARE(recorder.events, QStringList{"error Request is empty"});
            QVERIFY(!pipe.findChild<CWww *>());
            QVERIFY(!pipe.findChild<QTimer *>());
            QVERIFY(!pipe.isRunning());
            QTest::qWait(300);
            QCOMPARE(m_server.requests().size(), before);
        }
    }

    void answers_data()
    {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QStringList>("eventsUpToResponse");
        QTest::addColumn<int>("format");
        const QString notFound = QString::number(CNetworkError::fromReplyError(QNetworkReply::ContentNotFoundError));
        const QString other = QString::number(CNetworkError::fromReplyError(QNetworkReply::UnknownContentError));
        QTest::newRow("200 json")
            << QJsonObject{{"status_word", "S_OK"}, {"response", QJsonObject{{"x", "1"}}}}
            << QStringList{"progress 100", "maintenance 0", "response 200"} << int(CNetworkResponse::JsonFormat);
        QTest::newRow("404") << QJsonObject{{"status", 404}, {"json", QJsonObject{}}}
                             << QStringList{"progress 100", "maintenance 0", "networkError " + notFound, "response 404"}
                             << int(CNetworkResponse::UnknownFormat);
        QTest::newRow("500") << QJsonObject{{"status", 500}, {"body", "oops"}}
                             << QStringList{"progress 100", "maintenance 0", "networkError " + other, "response 500"}
                             << int(CNetworkResponse::UnknownFormat);
        QTest::newRow("503") << QJsonObject{{"status", 503}, {"body", "later"}}
                             << QStringList{"progress 100", "maintenance 1", "networkError " + other, "response 503"}
                             << int(CNetworkResponse::UnknownFormat);
    }
    void answers()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QStringList, eventsUpToResponse);
        QFETCH(int, format);
        rule.insert("path", "/answer");
        QVERIFY(m_server.setRules({rule}));
        CNetworkPipe pipe;
        CNetworkRequest request(m_server.url("/answer"), CNetworkRequest::Post);
        request.setParameter(QStringLiteral("a"), 1);
        request.setRequestId(QStringLiteral("R-17"));
        pipe.setRequest(request);
        Recorder recorder(&pipe);
        pipe.sendRequest();
        QTRY_VERIFY(recorder.answered());
        QVERIFY2(recorder.events.mid(0, eventsUpToResponse.size()) == eventsUpToResponse,
                 qPrintable(recorder.events.join(", ")));
        const CNetworkResponse response = pipe.response();
        QCOMPARE(response.requestId(), QStringLiteral("R-17"));
        QCOMPARE(response.httpStatusCode(), eventsUpToResponse.last().section(' ', 1).toInt());
        QCOMPARE(response.format(), format);
        if (format == CNetworkResponse::JsonFormat)
            QCOMPARE(response.value("x"), QStringLiteral("1"));
        // Nothing follows the answer, and the pipe no longer runs.
        QTest::qWait(300);
        QCOMPARE(recorder.events, eventsUpToResponse);
        QVERIFY(!pipe.isRunning());
        QVERIFY(pipe.hasAnswer());
    }

    void timeout()
    {
        CNetworkConfig::setTimeout(300);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/slow"}, {"delay_ms", 1200}, {"status_word", "S_OK"}}}));
        CNetworkPipe pipe;
        pipe.setRequest(CNetworkRequest(m_server.url("/slow"), CNetworkRequest::Get));
        Recorder recorder(&pipe);
        QElapsedTimer clock;
        clock.start();
        pipe.sendRequest();
        QTRY_COMPARE(recorder.events.value(0), QStringLiteral("timeout"));
        QVERIFY2(clock.elapsed() >= 290 && clock.elapsed() < 1100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(pipe.isRunning());  // not aborted
        // A late answer still counts; the timer is gone and fires no more.
        QTRY_VERIFY(recorder.answered());
        QCOMPARE(recorder.only("timeout").size(), 1);
        QCOMPARE(recorder.only("response"), QStringList{"response 200"});
    }

    void uploadProgress_data()
    {
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("half") << qint64(512) << qint64(1024) << QStringList{"progress 50"};
        QTest::newRow("a third") << qint64(1) << qint64(3) << QStringList{"progress 33"};
        QTest::newRow("two thirds cut") << qint64(2) << qint64(3) << QStringList{"progress 66"};
        QTest::newRow("all") << qint64(7) << qint64(7) << QStringList{"progress 100"};
        QTest::newRow("no total") << qint64(0) << qint64(0) << QStringList();
        QTest::newRow("negative sent") << qint64(-1) << qint64(10) << QStringList();
    }
    void uploadProgress()
    {
        QFETCH(qint64, sent);
        QFETCH(qint64, total);
        QFETCH(QStringList, expected);
        CNetworkPipe pipe;
        pipe.setRequest(CNetworkRequest(m_server.url("/progress"), CNetworkRequest::Get));
        Recorder recorder(&pipe);
        pipe.sendRequest();
        auto *reply = pipe.findChild<CNetworkReply *>();
        QVERIFY(reply);
        reply->emit_uploadProgress(sent, total);
        QCOMPARE(recorder.only("progress"), expected);
    }

    void abortAndRunning()
    {
        CNetworkPipe pipe;
        Recorder recorder(&pipe);
        QVERIFY(!pipe.isRunning());
        pipe.abort();
        QCOMPARE(pipe.lastError().code(), CNetworkError::NoError);
        QCOMPARE(pipe.lastError().errorString(), QStringLiteral("No error"));
        QVERIFY(pipe.response().rawData().isEmpty());

        QVERIFY(m_server.setRules({QJsonObject{{"path", "*"}, {"delay_ms", 300}, {"status_word", "S_OK"}}}));
        pipe.setRequest(CNetworkRequest(m_server.url("/abort"), CNetworkRequest::Get));
        pipe.sendRequest();
        QVERIFY(pipe.isRunning());
        pipe.abort();  // stops nothing: the answer still comes
        QTRY_VERIFY(recorder.answered());
        QVERIFY(recorder.events.first() != QLatin1String("timeout"));
    }

    // An untrusted server without a stored decision: the user is asked once,
    // from a pipe on a worker thread or on the GUI thread, and the answer is
    // remembered for the server's certificate.
    void certificateQuestion_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("proceed");
        QTest::newRow("worker, proceed") << true << "acceptButton" << true;
        QTest::newRow("worker, cancel") << true << "rejectButton" << false;
        QTest::newRow("worker, nobody answers") << true << "" << false;
        QTest::newRow("GUI thread, proceed") << false << "acceptButton" << true;
        QTest::newRow("GUI thread, cancel") << false << "rejectButton" << false;
    }
    void certificateQuestion()
    {
        QFETCH(bool, onWorker);
        QFETCH(QString, button);
        QFETCH(bool, proceed);
        if (button.isEmpty())
            CSecurityWarningDialog::setAutoRejectInterval(300);
        WarningAnswerer answerer;
        answerer.button = button;
        const int before = m_untrusted.requests().size();

        CNetworkPipe *first = newPipe(onWorker, m_untrusted.url("/first"));
        Recorder firstRecorder(first);
        send(first);
        QTRY_VERIFY_WITH_TIMEOUT(firstRecorder.ended(), 10000);
        QCOMPARE(answerer.titles, QStringList{"Security warning - Zirko Team"});
        QVERIFY2(answerer.messages.value(0).contains(QLatin1String("server at localhost,")),
                 qPrintable(answerer.messages.value(0)));
        QCOMPARE(firstRecorder.answered(), proceed);
        QCOMPARE(firstRecorder.failedHandshake(), !proceed);
        QCOMPARE(decision(m_untrusted.certificate()), proceed ? 1 : 2);

        // The next request to that server is decided without a question.
        CNetworkPipe *second = newPipe(onWorker, m_untrusted.url("/second"));
        Recorder secondRecorder(second);
        send(second);
        QTRY_VERIFY_WITH_TIMEOUT(secondRecorder.ended(), 10000);
        QCOMPARE(answerer.titles.size(), 1);
        QCOMPARE(secondRecorder.answered(), proceed);
        QCOMPARE(m_untrusted.requests().size() - before, proceed ? 2 : 0);
        first->deleteLater();
        second->deleteLater();
    }

    // "Proceed anyway" for one host name does not open another name of the
    // same server with the same certificate.
    void decisionPerHost()
    {
        WarningAnswerer answerer;
        answerer.button = QStringLiteral("acceptButton");
        CNetworkPipe *byName = newPipe(false, m_untrusted.url("/by-name"));
        Recorder byNameRecorder(byName);
        send(byName);
        QTRY_VERIFY_WITH_TIMEOUT(byNameRecorder.ended(), 10000);
        QVERIFY(byNameRecorder.answered());
        QCOMPARE(decision(m_untrusted.certificate(), "localhost"), 1);
        QCOMPARE(decision(m_untrusted.certificate(), "127.0.0.1"), 0);

        answerer.button = QStringLiteral("rejectButton");
        CNetworkPipe *byAddress = newPipe(false, m_untrusted.url("/by-address", "127.0.0.1"));
        Recorder byAddressRecorder(byAddress);
        send(byAddress);
        QTRY_VERIFY_WITH_TIMEOUT(byAddressRecorder.ended(), 10000);
        QCOMPARE(answerer.titles.size(), 2);
        QVERIFY2(answerer.messages.value(1).contains(QLatin1String("server at 127.0.0.1,")),
                 qPrintable(answerer.messages.value(1)));
        QVERIFY(byAddressRecorder.failedHandshake());
        QCOMPARE(decision(m_untrusted.certificate(), "127.0.0.1"), 2);
        QCOMPARE(decision(m_untrusted.certificate(), "localhost"), 1);
        byName->deleteLater();
        byAddress->deleteLater();
    }

    // While the user looks at one warning, a second question is cancelled at
    // once and remembered nowhere: the user's answer to the first one decides.
    void secondQuestionAnsweredAtOnce()
    {
        CNetworkPipe *first = newPipe(true, m_untrusted.url("/first"));
        CNetworkPipe *second = newPipe(true, m_untrusted.url("/second"), &m_otherWorker);
        Recorder firstRecorder(first);
        Recorder secondRecorder(second);
        WarningAnswerer answerer;
        answerer.button = QStringLiteral("acceptButton");
        answerer.onShown = [&] { send(second); };
        answerer.mayAnswer = [&] { return secondRecorder.ended(); };
        send(first);
        QTRY_VERIFY_WITH_TIMEOUT(firstRecorder.ended(), 10000);
        QCOMPARE(answerer.titles.size(), 1);
        QVERIFY(secondRecorder.failedHandshake());
        QVERIFY(firstRecorder.answered());
        QCOMPARE(decision(m_untrusted.certificate()), 1);

        CNetworkPipe *third = newPipe(true, m_untrusted.url("/third"));
        Recorder thirdRecorder(third);
        send(third);
        QTRY_VERIFY_WITH_TIMEOUT(thirdRecorder.ended(), 10000);
        QVERIFY(thirdRecorder.answered());
        QCOMPARE(answerer.titles.size(), 1);
        for (CNetworkPipe *pipe : {first, second, third})
            pipe->deleteLater();
    }

    // "Ignore all security warnings" is stored at once, whatever button
    // closes the warning, and then lets every certificate through.
    void ignoreAllBox()
    {
        WarningAnswerer answerer;
        answerer.button = QStringLiteral("rejectButton");
        answerer.checkIgnoreAll = true;
        CNetworkPipe *first = newPipe(true, m_untrusted.url("/first"));
        Recorder firstRecorder(first);
        send(first);
        QTRY_VERIFY_WITH_TIMEOUT(firstRecorder.ended(), 10000);
        QVERIFY(firstRecorder.failedHandshake());
        QCOMPARE(warningsShown(), false);

        CNetworkPipe *second = newPipe(true, m_untrusted.url("/second"));
        Recorder secondRecorder(second);
        send(second);
        QTRY_VERIFY_WITH_TIMEOUT(secondRecorder.ended(), 10000);
        QVERIFY(secondRecorder.answered());
        QCOMPARE(answerer.titles.size(), 1);
        first->deleteLater();
        second->deleteLater();
    }

    // Decided without a question: a stored decision, or warnings switched off
    // (which stores nothing).
    void decidedWithoutQuestion_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("warnings");
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<int>("storedAfter");
        QTest::newRow("accepted before") << 1 << true << true << 1;
        QTest::newRow("rejected before") << 2 << true << false << 2;
        QTest::newRow("warnings off") << 0 << false << true << 0;
        QTest::newRow("warnings off, rejected before") << 2 << false << true << 2;
    }
    void decidedWithoutQuestion()
    {
        QFETCH(int, stored);
        QFETCH(bool, warnings);
        QFETCH(bool, proceed);
        QFETCH(int, storedAfter);
        CAcceptedCertificates::instance()->add(m_untrusted.certificate(), QStringLiteral("localhost"), stored,
                                               problems(m_untrusted.certificate()));
        setWarningsShown(warnings);
        WarningAnswerer answerer;
        CNetworkPipe *pipe = newPipe(true, m_untrusted.url("/decided"));
        Recorder recorder(pipe);
        send(pipe);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 10000);
        QCOMPARE(recorder.answered(), proceed);
        QCOMPARE(answerer.titles, QStringList());
        QCOMPARE(decision(m_untrusted.certificate()), storedAfter);
        pipe->deleteLater();
    }

    // The decision is the server's own certificate's, even when the first
    // error names its issuer.
    void decisionForTheServerCertificate()
    {
        WebApiStandIn chained;
        chained.setSendCa(true);
        QVERIFY2(chained.start(), qPrintable(chained.errorString()));
        QVERIFY(chained.setRules({QJsonObject{{"path", "*"}, {"status_word", "S_OK"}}}));
        const QSslCertificate ca = chained.caCertificates().value(0);
        QVERIFY(!ca.isNull());

        WarningAnswerer answerer;
        answerer.button = QStringLiteral("acceptButton");
        CNetworkPipe pipe;
        pipe.setRequest(CNetworkRequest(chained.url("/chain"), CNetworkRequest::Get));
        Recorder recorder(&pipe);
        pipe.sendRequest();
        QList<QSslError> reported;
        connect(pipe.findChild<CNetworkReply *>(), &QNetworkReply::sslErrors, this,
                [&](const QList<QSslError> &errors) { reported = errors; });
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 10000);
        QVERIFY(recorder.answered());
        QVERIFY(!reported.isEmpty());
        QCOMPARE(reported.first().certificate(), ca);
        QCOMPARE(decision(chained.certificate()), 1);
        QCOMPARE(decision(ca), 0);
    }

    // Nobody to ask: the request fails at once and nothing is remembered.
    void noMainWindow()
    {
        delete m_window;
        WarningAnswerer answerer;
        CNetworkPipe *pipe = newPipe(true, m_untrusted.url("/alone"));
        Recorder recorder(pipe);
        send(pipe);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 10000);
        QVERIFY(recorder.failedHandshake());
        QCOMPARE(decision(m_untrusted.certificate()), 0);
        QCOMPARE(answerer.titles, QStringList());
        pipe->deleteLater();
    }

    // A main window that goes away before it took the question releases the
    // waiting pipe.
    void mainWindowGoneWhileWaiting()
    {
        CNetworkPipe *pipe = newPipe(true, m_untrusted.url("/gone"));
        QSemaphore asked;
        connect(pipe, &CNetworkPipe::bang_ssl_error, pipe, [&asked] { asked.release(); }, Qt::DirectConnection);
        Recorder recorder(pipe);
        send(pipe);
        // The question is queued to this thread, which does not look at it.
        QVERIFY(asked.tryAcquire(1, 10000));
        delete m_window;
        QTRY_VERIFY_WITH_TIMEOUT(recorder.ended(), 10000);
        QVERIFY(recorder.failedHandshake());
        QCOMPARE(decision(m_untrusted.certificate()), 0);
        pipe->deleteLater();
    }
};

QTEST_MAIN(NetworkPipeTest)
#include "tst_networkpipe.moc"
