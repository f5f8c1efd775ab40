#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/clogger.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "network/cnetworkconfig.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/webapistandin.h"
#include "tickets/csubmitticketdialog.h"
#include "tickets/cticketmanager.h"

namespace {

const QString Comment = QStringLiteral("Please re-assign this ticket to developers of ZazevOzar for Linux.");

void setSetting(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.setValue(key, value);
}

QList<QMessageBox *> openBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes << box;
    }
    return boxes;
}

void closeBoxes()
{
    for (QMessageBox *box : openBoxes())
        box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(openBoxes().isEmpty());
}

QLabel *errorLabel(CSubmitTicketDialog *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("errorLabel"));
}

bool controlsEnabled(CSubmitTicketDialog *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("submitButton"))->isEnabled()
        && dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled();
}

QJsonObject fields(const QJsonObject &request)
{
    return request.value(QStringLiteral("fields")).toObject();
}

} // namespace

class TicketManagerTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    QTemporaryDir m_logs;
    QWidget *m_window = nullptr;
    CTicketManager *m_manager = nullptr;

    CSubmitTicketDialog *dialog() const { return m_manager->surfaceWidget(); }

    // Shows the form and presses Submit.
    void submit()
    {
        m_manager->doWork();
        QVERIFY(QTest::qWaitForWindowExposed(dialog(), 30000));
        QVERIFY(controlsEnabled(dialog()));
        dialog()->findChild<QPushButton *>(QStringLiteral("submitButton"))->click();
        QVERIFY(!controlsEnabled(dialog()));
    }

    void setIncludeLogs(bool include)
    {
        setSetting(QStringLiteral("SubmitSupportTicketDialog/includeLogs"), include);
    }

    QStringList archivesLeft() const
    {
        return QDir(m_logs.path()).entryList({QStringLiteral("ZirkoAppLogs_*")}, QDir::Files);
    }

    // Waits for the failure report: the critical box, the red line, the buttons.
    void expectFailure(const QString &text)
    {
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 20000);
        QMessageBox *box = openBoxes().constFirst();
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        if (!text.isEmpty())
            QCOMPARE(box->text(), text);
        QVERIFY(!box->text().isEmpty());
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->parentWidget(), dialog());
        QCOMPARE(errorLabel(dialog())->text(), QStringLiteral("Error: ") + box->text());
        QVERIFY(!errorLabel(dialog())->isHidden());
        QVERIFY(controlsEnabled(dialog()));
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        registerMetaTypes();
        QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        m_server.trustCa();
        CLogger::instance()->setType(1);
    }

    void init()
    {
        m_server.serveAsMarketplace();
        QVERIFY(m_server.clearRules());
        setSetting("Native/archiveCommand", "/bin/tar");
        setSetting("Native/archiveCommandFlags", "-cvjf {fileName}.tar.bz2 {args}");
        setSetting("Native/archiveDateTimeFormat", "yyyyMMdd_hhmmss");
        CLogger::instance()->setLogFilePath(m_logs.filePath("zazevozar.log"));
        QFile log(m_logs.filePath("zazevozar.log"));
        QVERIFY(log.open(QIODevice::Append));
        log.write("a line of the log\n");
        log.close();
        setIncludeLogs(false);
        CNetworkConfig::setTimeout(0);

        CUserData::setUserIdReceived(QStringLiteral("alice"));
        CUserData::setUserName(QStringLiteral("Alice Smith"));
        CUserData::setPassword(QStringLiteral("Secr3t pass"));
        CUserData::setCurrentContract(Contract(QStringLiteral("Design"), QString(), QStringLiteral("7"),
                                               QStringLiteral("team-1"), QStringLiteral("c-77")));
        m_window = new QWidget;
        m_manager = new CTicketManager(m_window);
        m_manager->createSurfaceWidget(m_window);
    }

    void cleanup()
    {
        closeBoxes();
        delete m_window;
        m_window = nullptr;
        m_manager = nullptr;
    }

    void surfaceOnce()
    {
        CTicketManager manager;
        TraceCapture trace;
        manager.doWork();
        QVERIFY(trace.contains("CTicketManagerPrivate: surface is null.First call"));
        QVERIFY(!manager.surfaceWidget());
        manager.createSurfaceWidget(nullptr);
        QPointer<CSubmitTicketDialog> first = manager.surfaceWidget();
        QVERIFY(first);
        manager.createSurfaceWidget(nullptr);
        QVERIFY(trace.contains("CTicketManagerPrivate: surface widget already exists"));
        QCOMPARE(manager.surfaceWidget(), first.data());
    }

    // The whole flow without logs: authentication, then the ticket with
    // every field, the form closing at its upload, the thank-you box.
    void ticketWithoutLogs()
    {
        const int before = m_server.requests().size();
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 20000);
        const QList<QJsonObject> requests = m_server.requests().mid(before);
        QCOMPARE(requests.size(), 2);

        const QJsonObject auth = requests.at(0);
        QCOMPARE(auth.value("path").toString(), QStringLiteral("/api/auth/v1/login"));
        QCOMPARE(fields(auth).value("username").toString(), QStringLiteral("alice"));
        QCOMPARE(fields(auth).value("password").toString(), QStringLiteral("Secr3t pass"));

        const QJsonObject ticket = requests.at(1);
        QCOMPARE(ticket.value("method").toString(), QStringLiteral("POST"));
        QCOMPARE(ticket.value("path").toString(), QStringLiteral("/api/tickets/v1/tickets"));
        const QJsonObject sent = fields(ticket);
        QCOMPARE(sent.value("username").toString(), QStringLiteral("alice"));
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Alice Smith"));
        QCOMPARE(sent.value("password").toString(), QStringLiteral("Secr3t pass"));
        QCOMPARE(sent.value("topic_api_ref").toString(), QStringLiteral("API_ZIRKO_TEAM"));
        QCOMPARE(sent.value("email").toString(), QString());
        // The session id the authentication answered with.
        QVERIFY(sent.value("session_id").toString().startsWith("sess-"));
        QCOMPARE(sent.value("message").toString(),
                 QStringLiteral("Team: c-77\n") + Comment + QStringLiteral("\nOs: ") + CZirko::systemName()
                     + QStringLiteral("\nApp version: Linux/3.12.19\nArch: x86_64"));
        QCOMPARE(WebApiStandIn::header(ticket, "User-agent"), QStringLiteral("Zirko Team version Linux/3.12.19"));
        QVERIFY(ticket.value("files").toObject().isEmpty());

        QMessageBox *box = openBoxes().constFirst();
        QCOMPARE(box->windowTitle(), QStringLiteral("Support ticket - Zirko"));
        QCOMPARE(box->text(), QStringLiteral("Thank you! Your message has been sent to Zirko Support<br>You will hear "
                                             "back about your ticket within one business day<br>To follow-up on this "
                                             "ticket go to the <a href=\"%1\">Message center</a>")
                                  .arg(m_server.url("/mc/#tickets").toString()));
        QVERIFY(!dialog()->isVisible());
        QVERIFY(controlsEnabled(dialog()));
    }

    // With logs: the archive travels as "attachment" and is gone afterwards.
    void ticketWithLogs()
    {
        setIncludeLogs(true);
        const int before = m_server.requests().size();
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 30000);
        QCOMPARE(openBoxes().constFirst()->windowTitle(), QStringLiteral("Support ticket - Zirko"));
        const QJsonObject ticket = m_server.requests().constLast();
        QCOMPARE(m_server.requests().size(), before + 2);
        const QJsonObject files = ticket.value("files").toObject();
        QVERIFY(files.contains("attachment"));
        QVERIFY(files.value("attachment").toObject().value("filename").toString().startsWith("ZirkoAppLogs_"));
        QProcess tar;
        tar.start(QStringLiteral("tar"), {QStringLiteral("-tjf"), m_server.keptPart(ticket, "attachment")});
        QVERIFY(tar.waitForFinished(20000));
        QCOMPARE(tar.exitCode(), 0);
        QVERIFY2(tar.readAllStandardOutput().contains("zazevozar"), "the archive holds the log");
        QVERIFY2(archivesLeft().isEmpty(), qPrintable(archivesLeft().join(' ')));
    }

    // Failures re-enable the buttons with the critical box and the red line.
    void failures_data()
    {
        QTest::addColumn<QJsonObject>("rule"); // empty: nobody listens
        QTest::addColumn<QString>("text");     // empty: the transport's own text
        QTest::newRow("stand-in stopped") << QJsonObject() << QString();
        QTest::newRow("authentication refused")
            << QJsonObject{{"path", "/api/auth/v1/login"}, {"status_word", "S_AUTHERR"}, {"errmsg", "Invalid <b>user</b>"}}
            << "Invalid <b>user</b>";
        QTest::newRow("authentication refused without message")
            << QJsonObject{{"path", "/api/auth/v1/login"}, {"status_word", "S_AUTHERR"}}
            << "The server refused the request (S_AUTHERR)";
        QTest::newRow("ticket answered with HTTP 500")
            << QJsonObject{{"path", "/api/tickets/v1/tickets"}, {"status", 500}}
            << "The server answered with HTTP status 500";
        QTest::newRow("ticket refused") << QJsonObject{{"path", "/api/tickets/v1/tickets"}, {"status_word", "S_INVALID"}}
                                        << "The server refused the request (S_INVALID)";
    }
    void failures()
    {
        QFETCH(QJsonObject, rule);
        QFETCH(QString, text);
        if (rule.isEmpty())
            setSetting("Zirko/port", int(TestSupport::freePort()) - 1);
        else
            QVERIFY(m_server.setRules({rule}));
        submit();
        expectFailure(text);
    }

    // After a ticket went through, the next submission still reports its
    // errors, and its authentication does not close the form.
    void secondSubmissionAfterSuccess()
    {
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 20000);
        closeBoxes();
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/api/auth/v1/login"}, {"status_word", "S_AUTHERR"}}}));
        submit();
        expectFailure(QStringLiteral("The server refused the request (S_AUTHERR)"));
        QVERIFY(dialog()->isVisible());
    }

    // Each submission after an error reports its own error.
    void secondSubmissionAfterError()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/api/auth/v1/login"}, {"status_word", "S_AUTHERR"}, {"times", 1}},
                                   QJsonObject{{"path", "/api/tickets/v1/tickets"}, {"status", 503}}}));
        submit();
        expectFailure(QStringLiteral("The server refused the request (S_AUTHERR)"));
        closeBoxes();
        submit();
        expectFailure(QStringLiteral("The server answered with HTTP status 503"));
    }

    // No archive from the archiver: the warning, then the ticket without it.
    void brokenArchiver()
    {
        setIncludeLogs(true);
        setSetting("Native/archiveCommand", "/bin/false");
        const int before = m_server.requests().size();
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 30000);
        QMessageBox *warning = openBoxes().constFirst();
        QCOMPARE(warning->windowTitle(), QStringLiteral("Zirko Team - warning"));
        QCOMPARE(warning->text(), QStringLiteral("The logs could not be attached due to archiver error"));
        QCOMPARE(warning->icon(), QMessageBox::Warning);
        QCOMPARE(warning->parentWidget(), dialog());
        // The ticket waits for the user to take the warning in.
        QCOMPARE(m_server.requests().size(), before);
        warning->button(QMessageBox::Ok)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), before + 2, 20000);
        QVERIFY(m_server.requests().constLast().value("files").toObject().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 20000);
        QCOMPARE(openBoxes().constFirst()->windowTitle(), QStringLiteral("Support ticket - Zirko"));
    }

    // An authentication answer without a session id: the ticket goes without one.
    void authenticationWithoutSessionId()
    {
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/api/auth/v1/login"}, {"status_word", "S_OK"}}}));
        const int before = m_server.requests().size();
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), before + 2, 20000);
        const QJsonObject sent = fields(m_server.requests().constLast());
        QVERIFY(!sent.contains("session_id"));
        QCOMPARE(sent.value("topic_api_ref").toString(), QStringLiteral("API_ZIRKO_TEAM"));
    }

    // A time-out only writes the red line and gives the buttons back.
    void timeout()
    {
        CNetworkConfig::setTimeout(500);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/api/auth/v1/login"}, {"silence", true}}}));
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(errorLabel(dialog())->text(), QStringLiteral("Error: Network operation timeout expired"),
                                  20000);
        QVERIFY(controlsEnabled(dialog()));
        QVERIFY(openBoxes().isEmpty());
    }

    // The password never reaches the trace in clear.
    void passwordNotTraced()
    {
        TraceCapture trace;
        submit();
        QTRY_COMPARE_WITH_TIMEOUT(openBoxes().size(), 1, 20000);
        const QString session = fields(m_server.requests().constLast()).value("session_id").toString();
        QVERIFY(!session.isEmpty());
        for (const QString &line : trace.lines()) {
            QVERIFY2(!line.contains("Secr3t pass"), qPrintable(line));
            QVERIFY2(!line.contains(session), qPrintable(line));
        }
    }
};

QTEST_MAIN(TicketManagerTest)
#include "tst_ticketmanager.moc"
