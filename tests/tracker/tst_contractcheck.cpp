#include <QtTest>

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include "core/configv2.h"
#include "network/contract.h"
#include "core/contractispausedevent.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "account/teamcache.h"
#include "core/zirkoeventmanager.h"
#include "network/cnetworkconfig.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingpeers.h"
#include "support/webapistandin.h"
#include "tracker/ccontractispauseddialog.h"
#include "tracker/ccontractverificator.h"

namespace {
const QString Password = QStringLiteral("Check pa55word");
const Contract Acme("Acme work", "Developer", "1", "team-acme", "c-100", 0, 0, 0, false);
const Contract AcmePaused("Acme work", "Developer", "1", "team-acme", "c-100", 0, 0, 0, true);
const Contract Beta("Beta work", "Tester", "2", "team-beta", "c-200", 0, 0, 0, false);

// The paused messages the check posts.
class PausedLog : public QObject
{
public:
    PausedLog()
    {
        ZirkoEventManager::instance()->registerReceiver(this, QList<ZirkoEvent::ZirkoType>{ZirkoEvent::ContractIsPaused});
    }
    QStringList messages;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == ZirkoEvent::ContractIsPaused)
            messages << static_cast<ContractIsPausedEvent *>(event)->message();
    }
};

QJsonObject contractJson(const Contract &c)
{
    return QJsonObject{{"name", c.name()},
                       {"title", c.title()},
                       {"id", c.id()},
                       {"team_id", c.teamId()},
                       {"contract_id", c.contractId()},
                       {"paused", c.isPaused()}};
}
} // namespace

Q_DECLARE_METATYPE(QList<Contract>)

class ContractCheckTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;

    // Runs one check as the tracker does and returns its result.
    int check(bool useCachedList = true)
    {
        auto *verificator = new CContractVerificator(useCachedList);
        verificator->start(QThread::InheritPriority);
        if (!TestSupport::waitForFinished(*verificator, 60000))
            return -100;
        verificator->wait();
        const int result = verificator->result();
        delete verificator;
        return result;
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(TrackingPeers::setUp(m_server, &why), qPrintable(why));
        TestSupport::storeSetting("UserSettings/userId", "carol");
        CUserData::setPassword(Password);
    }

    void init()
    {
        QVERIFY(m_server.clearRules());
        TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", m_server.url("/client/receiver/").toString());
        CUserData::setCurrentContract(Acme);
    }

    void outcomes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QList<Contract>>("cached");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        const QString byDefault = CContractVerificator::defaultPausedMessage("Acme work");
        const QJsonObject down{{"down", true}};
        QTest::newRow("S_OK, even when the cached list says paused")
            << QJsonObject{{"status_word", "S_OK"}} << QList<Contract>{AcmePaused} << 0 << QString();
        QTest::newRow("S_PAUSE with a message")
            << QJsonObject{{"status_word", "S_PAUSE"},
                           {"response", QJsonObject{{"response_message_to_user", "Paused by Acme"}}}}
            << QList<Contract>{Acme} << 2 << "Paused by Acme";
        QTest::newRow("S_AUTHERR without a message")
            << QJsonObject{{"status_word", "S_AUTHERR"}} << QList<Contract>{Acme} << 2 << byDefault;
        QTest::newRow("server down, cached and running") << down << QList<Contract>{Beta, Acme} << 0 << QString();
        QTest::newRow("server down, cached and paused") << down << QList<Contract>{Beta, AcmePaused} << 1 << byDefault;
        QTest::newRow("server down, not cached") << down << QList<Contract>{Beta} << -1 << QString();
        QTest::newRow("server down, empty cache") << down << QList<Contract>{} << -1 << QString();
        QTest::newRow("closed mid-answer, cached and paused")
            << QJsonObject{{"status_word", "S_OK"}, {"cut_at", 12}} << QList<Contract>{AcmePaused} << 1 << byDefault;
    }
    void outcomes()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QList<Contract>, cached);
        QFETCH(int, result);
        QFETCH(QString, message);
        TeamCache::writeContractList(cached);
        if (answer.value("down").toBool()) {
            QUrl closed = m_server.url("/client/receiver/");
            closed.setPort(TestSupport::freePort());
            TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", closed.toString());
        } else {
            answer.insert("path", "/client/receiver/");
            QVERIFY(m_server.setRules({answer}));
        }
        const int before = m_server.requests().size();
        PausedLog log;
        TraceCapture trace;
        QCOMPARE(check(), result);
        QTRY_COMPARE_WITH_TIMEOUT(log.messages.size(), message.isEmpty() ? 0 : 1, 5000);
        QTest::qWait(50);
        QCOMPARE(log.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!trace.contains(Password));

        if (answer.value("down").toBool())
            return;
        // The login request of the tracker, for the current contract.
        QCOMPARE(m_server.requests().size(), before + 1);
        const QJsonObject sent = m_server.requests().last();
        QCOMPARE(sent.value("field_order").toArray().toVariantList(),
                 QVariantList({"computer", "contract_id", "os", "password", "status", "timestamp", "uid", "user",
                               "version"}));
        const QJsonObject fields = sent.value("fields").toObject();
        QCOMPARE(fields.value("contract_id").toString(), QString("c-100"));
        QCOMPARE(fields.value("status").toString(), QString("C_LOGIN"));
        QCOMPARE(fields.value("password").toString(), Password);
        QCOMPARE(fields.value("user").toString(), QString("carol"));
    }

    void withoutCachedListNoAnswerIsPaused()
    {
        TeamCache::writeContractList({Acme});
        QUrl closed = m_server.url("/client/receiver/");
        closed.setPort(TestSupport::freePort());
        TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", closed.toString());
        PausedLog log;
        QCOMPARE(check(false), 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.messages.size(), 1, 5000);
    }

    void timeOutUsesTheCachedList()
    {
        TeamCache::writeContractList({AcmePaused});
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"}, {"silence", true}}}));
        CNetworkConfig::setTimeout(1500);
        PausedLog log;
        const int result = check();
        CNetworkConfig::setTimeout(0);
        QCOMPARE(result, 1);
        QTRY_COMPARE_WITH_TIMEOUT(log.messages.size(), 1, 5000);
    }

    // Given up before its loop runs or while it waits for a server that
    // does not answer: the thread ends at once (the network's time-out is
    // 180 s), decides nothing and posts nothing.
    void cancel_data()
    {
        QTest::addColumn<bool>("beforeTheStart");
        QTest::newRow("before the loop runs") << true;
        QTest::newRow("while the server keeps it waiting") << false;
    }
    void cancel()
    {
        QFETCH(bool, beforeTheStart);
        TeamCache::writeContractList({Acme});
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"}, {"silence", true}}}));
        PausedLog log;
        CContractVerificator check(true);
        if (beforeTheStart)
            check.cancel();
        const int seen = m_server.requests().size();
        check.start(QThread::InheritPriority);
        if (!beforeTheStart) {
            QVERIFY(m_server.waitForRequests(seen + 1, 30000));
            check.cancel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(check.isFinished(), 30000);
        QCOMPARE(check.result(), -1);
        QCoreApplication::processEvents();
        QVERIFY(log.messages.isEmpty());
    }

    // The answer's list replaces the cached one only when its contracts
    // (by id, in order) differ.
    void cachedListUpdate_data()
    {
        QTest::addColumn<QList<Contract>>("received");
        QTest::addColumn<bool>("written");
        QTest::newRow("same ids, other paused flag") << QList<Contract>{AcmePaused, Beta} << false;
        QTest::newRow("other order") << QList<Contract>{Beta, Acme} << true;
        QTest::newRow("one more") << QList<Contract>{Acme, Beta, Contract("C", "", "3", "t", "c-300", 0, 0, 0, false)}
                                  << true;
        QTest::newRow("empty list") << QList<Contract>{} << false;
    }
    void cachedListUpdate()
    {
        QFETCH(QList<Contract>, received);
        QFETCH(bool, written);
        const QList<Contract> cached{Acme, Beta};
        TeamCache::writeContractList(cached);
        QJsonArray contracts;
        for (const Contract &c : received)
            contracts << contractJson(c);
        QJsonObject response;
        if (!received.isEmpty())
            response.insert("contracts", contracts);
        QVERIFY(m_server.setRules({QJsonObject{{"path", "/client/receiver/"}, {"status_word", "S_OK"},
                                               {"response", response}}}));
        QCOMPARE(check(), 0);
        const QList<Contract> now = TeamCache::contractList();
        const QList<Contract> expected = written ? received : cached;
        QCOMPARE(now.size(), expected.size());
        for (int i = 0; i < now.size(); ++i) {
            QCOMPARE(now.at(i).contractId(), expected.at(i).contractId());
            QCOMPARE(now.at(i).isPaused(), expected.at(i).isPaused());
        }
    }

    void pausedDialog()
    {
        QPointer<CContractIsPausedDialog> dialog = CContractIsPausedDialog::showMessage("First");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Contract is paused - Zirko Team"));
        QCOMPARE(dialog->infoText(), QString("First"));
        QCOMPARE(dialog->parent(), nullptr);
        // A second message replaces the text of the open dialog.
        QCOMPARE(CContractIsPausedDialog::showMessage("Second"), dialog.data());
        QCOMPARE(dialog->findChild<QLabel *>("label")->text(), QString("Second"));
        auto *ok = dialog->findChild<QPushButton *>("pushButton");
        QVERIFY(ok);
        QCOMPARE(ok->text(), QString("OK"));
        QSignalSpy accepted(dialog.data(), &QDialog::accepted);
        ok->click();
        QCOMPARE(accepted.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        // Once closed, the next message opens a new one.
        QPointer<CContractIsPausedDialog> next = CContractIsPausedDialog::showMessage("Third");
        QVERIFY(next);
        QCOMPARE(next->infoText(), QString("Third"));
        next->close();
    }
};

QTEST_MAIN(ContractCheckTest)
#include "tst_contractcheck.moc"
