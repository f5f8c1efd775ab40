#include <QtTest>

#include <QApplication>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "core/ateventevent.h"
#include "core/cacheevent.h"
#include "core/contractispausedevent.h"
#include "account/cpassworddialog.h"
#include "network/cteam.h"
#include "account/cuserdata.h"
#include "network/cdiskcache.h"
#include "support/browserstub.h"
#include "support/busrecorder.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/trackingpeers.h"
#include "support/webapistandin.h"
#include "tracker/ccachecorrupteddialog.h"
#include "tracker/ccachemanager.h"
#include "tracker/ccachepresencedialog.h"
#include "tracker/ctrackingtimes.h"
#include "testpaths.h"

using TestSupport::visibleTopLevel;

namespace {
const QString User = QStringLiteral("carl");
const QString Password = QStringLiteral("Cache pa55");
const QDateTime Base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
const QString Receiver = QStringLiteral("/client/receiver/");

QString field(const QJsonObject &request, const QString &name)
{
    return request.value("fields").toObject().value(name).toString();
}

bool isResend(const QJsonObject &request)
{
    const QString status = field(request, "status");
    return status == "C_NORMAL" || status == "C_EXIT";
}

// One cached request as the tracker leaves it: the n-th second after Base.
struct Entry
{
    int second = 0;
    int size = 1;
    QString user = User;
    QString company = QStringLiteral("acme");
    QString status = QStringLiteral("C_NORMAL");
    QString url = QStringLiteral("https://localhost/client/receiver/");
};
} // namespace

class CacheUploadTest : public QObject
{
    Q_OBJECT

    WebApiStandIn m_server;
    QScopedPointer<QTemporaryDir> m_cache;

    static void write(const Entry &entry)
    {
        CNetworkRequest request{QUrl(entry.url), CNetworkRequest::Post};
        request.setParameter("status", entry.status);
        request.setParameter("timestamp", Base.addSecs(entry.second));
        request.setParameter("user", entry.user);
        // As the tracker files it: in the header only, never a field.
        request.setCompany(entry.company);
        request.setParameter("contract_id", "c-1");
        request.setParameter("memo", QStringLiteral("entry %1").arg(entry.second));
        request.setParameter("password", "written-with-it");
        request.setSize(entry.size);
        QVERIFY(CDiskCache().insert(request));
    }
    int cachedFiles() const
    {
        return QDir(m_cache->path()).entryList(QDir::Files).size();
    }
    // The resent requests the stand-in received, in arrival order.
    QList<QJsonObject> resends() const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : m_server.requestsTo(Receiver)) {
            if (isResend(request))
                found << request;
        }
        return found;
    }
    QStringList kinds() const
    {
        QStringList found;
        for (const QJsonObject &request : m_server.requestsTo(Receiver))
            found << (isResend(request) ? field(request, "memo") : field(request, "status"));
        return found;
    }
    static bool uploadEnded(BusRecorder &bus, int count = 1)
    {
        return QTest::qWaitFor(
            [&] {
                int ended = 0;
                for (const ATeventEvent *event : bus.events<ATeventEvent>(ZirkoEvent::ATevent))
                    ended += event->report() == QStringList{"event", "cache_empty"};
                return ended >= count;
            },
            30000);
    }

private slots:
    void initTestCase()
    {
        QString why;
        QVERIFY2(TrackingPeers::setUp(m_server, &why), qPrintable(why));
        TestSupport::storeSetting("UserSettings/userId", User);
        TestSupport::storeSetting("UserSettings/userName", "Carl Test");
        CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme"), false));
        CTrackingTimes times;
        times.cachePauseStepMs = 100;
        times.cachePauseMostMs = 400;
        times.cacheBackoffBaseMs = 20;
        CTrackingTimes::set(times);
    }

    void init()
    {
        CUserData::setPassword(Password);
        m_cache.reset(new QTemporaryDir);
        QVERIFY(m_cache->isValid());
        CDiskCache::setCacheDirectory(m_cache->path());
        CDiskCache::setCapacity(120);
        QVERIFY(m_server.clearRules());
        QVERIFY(m_server.waitForRequests(0));
    }

    void cleanup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget))
                delete widget;
        }
    }

    void productionTimings()
    {
        const CTrackingTimes production;
        QCOMPARE(production.cachePauseStepMs, 15000);
        QCOMPARE(production.cachePauseMostMs, 180000);
        QCOMPARE(production.cacheBackoffBaseMs, 500);
    }

    // Oldest first, each after a probe, each with the password of the moment
    // and the time of sending; an accepted entry's file goes.
    void oldestFirstEachAfterAProbe()
    {
        for (int second : {3, 1, 2})
            write(Entry{second});
        const int before = m_server.requestsTo(Receiver).size();
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        QCOMPARE(kinds().mid(before), (QStringList{"C_PING", "entry 1", "C_PING", "entry 2", "C_PING", "entry 3", "C_PING"}));
        const QList<QJsonObject> sent = resends().mid(resends().size() - 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(field(sent.at(i), "password"), Password);
            QCOMPARE(field(sent.at(i), "timestamp"), QString::number(Base.addSecs(i + 1).toSecsSinceEpoch()));
            QCOMPARE(field(sent.at(i), "user"), User);
            QVERIFY(qAbs(field(sent.at(i), "sending_cache_timestamp").toLongLong()
                         - QDateTime::currentSecsSinceEpoch()) < 600);
        }
        QCOMPARE(cachedFiles(), 0);
    }

    // The event percentages of the upload, equal sizes or none at all.
    void percentages_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("size 3 each") << 3;
        QTest::newRow("size 0 each") << 0;
    }
    void percentages()
    {
        QFETCH(int, size);
        for (int second = 1; second <= 4; ++second)
            write(Entry{second, size});
        BusRecorder bus({ZirkoEvent::Cache, ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        QList<int> percents;
        QList<int> sizes;
        for (const CacheEvent *event : bus.events<CacheEvent>(ZirkoEvent::Cache)) {
            QVERIFY(event->isUploading());
            QCOMPARE(event->capacity(), 120);
            percents << event->uploadPercent();
            sizes << event->size();
        }
        QCOMPARE(percents, (QList<int>{25, 33, 50, 100, 100}));
        QCOMPARE(sizes, (QList<int>{4 * size, 3 * size, 2 * size, size, 0}));
        int ends = 0;
        for (const ATeventEvent *event : bus.events<ATeventEvent>(ZirkoEvent::ATevent))
            ends += event->report() == QStringList{"event", "cache_empty"};
        QCOMPARE(ends, 1);
    }

    // A server that fails probes and sends is probed after growing pauses
    // (back to the first after an accepted answer) and loses nothing.
    void serverDown_data()
    {
        QTest::addColumn<QJsonObject>("failure");
        QTest::newRow("answers 503") << QJsonObject{{"status", 503}, {"body", "down"}};
        QTest::newRow("closes the connection") << QJsonObject{{"cut_at", 0}};
    }
    void serverDown()
    {
        QFETCH(QJsonObject, failure);
        for (int second = 1; second <= 3; ++second)
            write(Entry{second});
        QJsonObject probes = failure;
        probes["path"] = Receiver;
        probes["fields"] = QJsonObject{{"status", "C_PING"}};
        probes["times"] = 3;
        QJsonObject first = failure;
        first["path"] = Receiver;
        first["fields"] = QJsonObject{{"memo", "entry 1"}};
        first["times"] = 1;
        QJsonObject second = first;
        second["fields"] = QJsonObject{{"memo", "entry 2"}};
        QVERIFY(m_server.setRules({probes, first, second}));

        const int before = resends().size();
        TraceCapture trace([](const QString &line) { return line.contains("next probe after a pause of"); });
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        QStringList pauses;
        for (const QString &line : trace.lines())
            pauses << line.section("pause of", 1).section("ms", 0, 0).trimmed();
        // 3 probes and the first send fail, then the second send after an
        // accepted answer.
        QCOMPARE(pauses, (QStringList{"100", "200", "300", "400", "100"}));

        QMap<QString, int> accepted;
        for (const QJsonObject &request : resends().mid(before)) {
            if (request.value("answered_by").toString() == "path table")
                ++accepted[field(request, "memo")];
        }
        QCOMPARE(accepted, (QMap<QString, int>{{"entry 1", 1}, {"entry 2", 1}, {"entry 3", 1}}));
        QCOMPARE(cachedFiles(), 0);
    }

    // The wrong password asks once; the same request goes again with the
    // password typed.
    void wrongPasswordAsksOnce()
    {
        write(Entry{1});
        QVERIFY(m_server.setRules({QJsonObject{{"path", Receiver},
                                               {"fields", QJsonObject{{"status", "C_NORMAL"}, {"password", Password}}},
                                               {"status_word", "S_AUTHERR"}}}));
        const QString typed = QStringLiteral("N3w pass");
        QList<QPointer<CPasswordDialog>> asked;
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [&] {
            auto *dialog = visibleTopLevel<CPasswordDialog>();
            if (!dialog || !dialog->isActiveWindow() && !TestSupport::runTool("xdotool", {"windowactivate", "--sync", QString::number(dialog->winId())}))
                return;
            if (!asked.contains(dialog))
                asked << dialog;
            auto *edit = dialog->findChild<QLineEdit *>();
            if (edit->text().isEmpty())
                TestSupport::runTool("xdotool", {"type", "--delay", "30", typed});
            else if (edit->text() == typed)
                TestSupport::runTool("xdotool", {"key", "Return"});
            else
                edit->clear();
        });
        typist.start(300);

        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        QSignalSpy changed(&manager, &CCacheManager::passwordChanged);
        const int before = resends().size();
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        typist.stop();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), typed);
        QCOMPARE(CUserData::password(), typed);
        const QList<QJsonObject> sent = resends().mid(before);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(field(sent.at(0), "password"), Password);
        QCOMPARE(field(sent.at(1), "password"), typed);
        QCOMPARE(field(sent.at(1), "timestamp"), field(sent.at(0), "timestamp"));
        QCOMPARE(cachedFiles(), 0);
    }

    // Wherever a cache file points, the request goes to the configured
    // server, and only the signed-in user's known requests go at all.
    void sentOnlyToTheConfiguredServer_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("another host") << "https://collector.example.net:8443/steal" << User << "C_NORMAL" << true;
        QTest::newRow("automation host") << "https://localhost.nonexisting/client/receiver/" << User << "C_EXIT" << true;
        QTest::newRow("another user") << "https://localhost/client/receiver/" << "mallory" << "C_NORMAL" << false;
        QTest::newRow("no user") << "https://localhost/client/receiver/" << "" << "C_NORMAL" << false;
        QTest::newRow("unknown kind") << "https://localhost/client/receiver/" << User << "C_PING" << false;
    }
    void sentOnlyToTheConfiguredServer()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, status);
        QFETCH(bool, sent);
        Entry entry{1};
        entry.url = url;
        entry.user = user;
        entry.status = status;
        write(entry);
        const int before = m_server.requestsTo(Receiver).size();
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        const QList<QJsonObject> arrived = m_server.requestsTo(Receiver).mid(before);
        int resent = 0;
        for (const QJsonObject &request : arrived) {
            if (field(request, "memo") == "entry 1") {
                ++resent;
                QCOMPARE(field(request, "password"), Password);
            }
        }
        QCOMPARE(resent, sent ? 1 : 0);
        QCOMPARE(cachedFiles(), 0);
        // Refused entries are kept aside, and the user is told.
        const QString aside = m_cache->path() + "/damaged";
        QCOMPARE(QDir(aside).entryList(QDir::Files).size(), sent ? 0 : 1);
        QCOMPARE(visibleTopLevel<CCacheCorruptedDialog>() != nullptr, !sent);
    }

    // Answers that end the entry without the server taking it.
    void answersThatRemoveTheEntry_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("paused");
        QTest::newRow("no longer authorized") << "S_AUTHZERR" << true << false;
        QTest::newRow("contract paused") << "S_PAUSE" << false << true;
    }
    void answersThatRemoveTheEntry()
    {
        QFETCH(QString, word);
        QFETCH(bool, warning);
        QFETCH(bool, paused);
        Entry entry{1};
        entry.company = QStringLiteral("<b>acme</b>");
        write(entry);
        QVERIFY(m_server.setRules({QJsonObject{{"path", Receiver},
                                               {"fields", QJsonObject{{"status", "C_NORMAL"}}},
                                               {"status_word", word},
                                               {"response", QJsonObject{{"response_message_to_user", "Paused by Acme"}}}}}));
        BusRecorder bus({ZirkoEvent::ContractIsPaused, ZirkoEvent::ChangeTTStateRequest});
        CCacheManager manager;
        manager.startPingServer();
        QTRY_COMPARE_WITH_TIMEOUT(cachedFiles(), 0, 30000);
        auto *box = visibleTopLevel<QMessageBox>();
        QCOMPARE(box != nullptr, warning);
        if (box) {
            QCOMPARE(box->icon(), QMessageBox::Warning);
            // The company is shown as text, not as markup.
            QVERIFY(box->text().contains("&lt;b&gt;acme&lt;/b&gt;"));
            QCOMPARE(box->windowTitle(), QString("<b>acme</b> ") + QCoreApplication::applicationName());
        }
        if (paused) {
            QTRY_COMPARE(bus.count(ZirkoEvent::ContractIsPaused), 1);
            QCOMPARE(bus.events<ContractIsPausedEvent>(ZirkoEvent::ContractIsPaused).at(0)->message(),
                     QString("Paused by Acme"));
        }
        // No tracking runs here, so nothing is switched off.
        QCOMPARE(bus.count(ZirkoEvent::ChangeTTStateRequest), 0);
    }
    // Files that cannot be read are reported once the upload ends; the
    // dialog opens the user's work diary.
    void corruptFileShowsTheDialog_data()
    {
        QTest::addColumn<bool>("cacheFile");
        QTest::newRow("not a cache file") << false;
        QTest::newRow("cache file cut short") << true;
    }
    void corruptFileShowsTheDialog()
    {
        QFETCH(bool, cacheFile);
        write(Entry{1});
        QString broken = m_cache->path() + "/broken.zazevozar.cache";
        if (cacheFile) {
            write(Entry{2});
            broken = m_cache->path() + QStringLiteral("/%1.zazevozar.cache").arg(Base.addSecs(2).toSecsSinceEpoch());
            QFile file(broken);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(60));
        } else {
            QFile file(broken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left here by hand");
        }
        BrowserStub::clear();
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.startPingServer();
        QVERIFY(uploadEnded(bus));
        QCOMPARE(cachedFiles(), 0);
        auto *dialog = visibleTopLevel<CCacheCorruptedDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("openWdButton"), Qt::LeftButton);
        QVERIFY(BrowserStub::waitForCalls(1));
        QVERIFY2(BrowserStub::calls().at(0).endsWith("/acme/carl"), qPrintable(BrowserStub::calls().at(0)));
    }

    // Probes and sends asked for while an upload is in flight send nothing
    // more: each entry goes once.
    void triggersDuringAnUploadSendNothingMore()
    {
        for (int second = 1; second <= 3; ++second)
            write(Entry{second});
        QVERIFY(m_server.setRules({QJsonObject{{"path", Receiver},
                                               {"fields", QJsonObject{{"status", "C_NORMAL"}}},
                                               {"status_word", "S_OK"},
                                               {"delay_ms", 400}}}));
        const int before = resends().size();
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        QTimer nagging;
        connect(&nagging, &QTimer::timeout, &manager, [&] {
            manager.startPingServer();
            QMetaObject::invokeMethod(&manager, "_q_sendNextCachedRequest");
        });
        nagging.start(50);
        QVERIFY(uploadEnded(bus));
        nagging.stop();
        QStringList memos;
        for (const QJsonObject &request : resends().mid(before))
            memos << field(request, "memo");
        QCOMPARE(memos, (QStringList{"entry 1", "entry 2", "entry 3"}));
    }

    // A transport error that no retry mends ends the upload with a warning;
    // the entry stays for a later start.
    void fatalErrorStops()
    {
        write(Entry{1});
        // A peer that answers the TLS greeting in plain text.
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            while (QTcpSocket *socket = plain.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 400 Bad request\r\n\r\nnot TLS\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        const QVariant configured = TestSupport::storedSetting("ZirkoServerTemplates/SnapshotPath");
        TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath",
                                  QStringLiteral("https://127.0.0.1:%1/client/receiver/").arg(plain.serverPort()));
        BusRecorder bus({ZirkoEvent::ATevent});
        CCacheManager manager;
        manager.showCachePresenceDialog();
        auto *offer = visibleTopLevel<CachePresenceDialog>();
        QVERIFY(offer);
        QTest::mouseClick(offer->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        const bool ended = uploadEnded(bus);
        TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", configured);
        QVERIFY(ended);
        auto *box = visibleTopLevel<QMessageBox>();
        QVERIFY(box);
        QVERIFY2(box->text().startsWith("Network error '"), qPrintable(box->text()));
        QVERIFY(box->text().endsWith("' during cache uploading, please fix your problem and restart app"));
        QCOMPARE(cachedFiles(), 1);
    }

    // A client killed at random moments of the upload and started again
    // loses nothing and sends again only what was in flight: after every
    // kill the folder holds each entry the server has not answered, and at
    // most one that it has.
    void killedDuringTheUpload()
    {
        const int entries = 20;
        for (int second = 1; second <= entries; ++second)
            write(Entry{second});
        QVERIFY(m_server.setRules({QJsonObject{{"path", Receiver},
                                               {"fields", QJsonObject{{"status", "C_NORMAL"}}},
                                               {"status_word", "S_OK"},
                                               {"delay_ms", 250}},
                                   QJsonObject{{"path", Receiver},
                                               {"fields", QJsonObject{{"status", "C_PING"}}},
                                               {"status_word", "S_OK"},
                                               {"delay_ms", 100}}}));
        const int before = resends().size();
        auto answered = [&] {
            QSet<QString> memos;
            for (const QJsonObject &request : resends().mid(before))
                memos << field(request, "memo");
            return memos;
        };
        auto onDisk = [&] {
            QSet<QString> memos;
            for (const QFileInfo &file : QDir(m_cache->path()).entryInfoList(QDir::Files)) {
                bool ok = false;
                const CNetworkRequest request = CDiskCache::requestFromFile(file, &ok);
                if (ok)
                    memos << request.parameter("memo").toString();
            }
            return memos;
        };
        const QStringList arguments{TestSupport::configDir(), m_cache->path(), m_server.caFile(), Password};
        int kills = 0;
        bool ended = false;
        for (int run = 0; run < 60 && !ended; ++run) {
            QProcess client;
            client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            client.start(TestPaths::programDir() + QStringLiteral("/cacheupload_fixture"), arguments);
            QVERIFY(client.waitForStarted());
            if (kills < 10 && !onDisk().isEmpty()) {
                QTest::qWait(100 + QRandomGenerator::global()->bounded(400));
                if (client.state() == QProcess::Running) {
                    client.kill();
                    QVERIFY(client.waitForFinished());
                    ++kills;
                    // What the server read before the kill is in its log.
                    QTest::qWait(100);
                    const QSet<QString> sent = answered();
                    const QSet<QString> kept = onDisk();
                    for (int second = 1; second <= entries; ++second) {
                        const QString memo = QStringLiteral("entry %1").arg(second);
                        QVERIFY2(sent.contains(memo) || kept.contains(memo), qPrintable(memo + " lost"));
                    }
                    QVERIFY2((kept & sent).size() <= 1, qPrintable(QStringList((kept & sent).values()).join(", ")));
                    continue;
                }
            }
            QVERIFY(client.waitForFinished(60000));
            QCOMPARE(client.exitCode(), 0);
            ended = client.readAllStandardOutput().contains("empty") && onDisk().isEmpty();
        }
        QVERIFY(ended);
        QVERIFY2(kills >= 10, qPrintable(QString::number(kills)));
        QCOMPARE(cachedFiles(), 0);
        // Every entry went; a second copy only of one in flight at a kill.
        QMap<QString, int> copies;
        for (const QJsonObject &request : resends().mid(before))
            ++copies[field(request, "memo")];
        QCOMPARE(copies.size(), entries);
        int repeats = 0;
        for (int count : copies)
            repeats += count - 1;
        qInfo() << "kills:" << kills << "repeated sends:" << repeats;
        QVERIFY2(repeats <= kills, qPrintable(QString::number(repeats)));
    }
};

// The password is typed through X into whichever window has the focus: on
// the display that tests share, another test's window that came up took the
// keys (a cache presence dialog went with the Return).
ZIRKO_OWN_DISPLAY_TEST_MAIN(CacheUploadTest)
#include "tst_cacheupload.moc"
