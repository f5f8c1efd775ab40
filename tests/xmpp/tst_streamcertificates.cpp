#include <QtTest>
#include <QtWidgets>

#include <functional>

#include "app/cmainwindow.h"
#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cacceptedcertificates.h"
#include "shared/csecuritywarningdialog.h"
#include "streamfixture.h"
#include "support/owndisplay.h"
#include "support/testsupport.h"
#include "support/tracecapture.h"
#include "support/xmpppeers.h"
#include "update/cautoupdaterthread.h"

// Certificate problems of the chat connection, answered by a user on a
// display of the test's own: the pointer clicks the warning's buttons
// (xdotool), as a person would.
namespace {
using Peer = ScriptedXmppPeer;

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Watches for the security warning and clicks one of its buttons with the
// X pointer once mayAnswer() allows. Runs from a timer, so it also works
// while the warning's own modal loop runs.
class WarningClicker : public QObject
{
public:
    bool proceed = true;
    std::function<bool()> mayAnswer;
    std::function<void()> onOpen;
    int opened = 0;
    int clicked = 0;

    WarningClicker()
    {
        connect(&m_timer, &QTimer::timeout, this, &WarningClicker::look);
        m_timer.start(50);
    }

private:
    void look()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CSecurityWarningDialog *>(widget);
            if (!dialog || !dialog->isVisible() || !dialog->windowHandle() || !dialog->windowHandle()->isExposed()
                || dialog->property("clicked").toBool())
                continue;
            if (!dialog->property("seen").toBool()) {
                dialog->setProperty("seen", true);
                ++opened;
                if (onOpen)
                    onOpen();
            }
            if (mayAnswer && !mayAnswer())
                continue;
            auto *button = dialog->findChild<QPushButton *>(proceed ? QStringLiteral("acceptButton")
                                                                    : QStringLiteral("rejectButton"));
            const QPoint at = button->mapToGlobal(button->rect().center());
            dialog->setProperty("clicked", true);
            xdotool({"windowactivate", QString::number(dialog->winId())});
            // No --sync: it waits for a move, and the pointer may already
            // be there from the last warning.
            xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});
            ++clicked;
        }
    }

    QTimer m_timer;
};

int decision(const Peer &peer)
{
    return CAcceptedCertificates::instance()->decision(peer.certificate(), QStringLiteral("localhost"),
                                                       {QSslError(QSslError::UnableToGetLocalIssuerCertificate,
                                                                  peer.certificate())});
}
} // namespace

class StreamCertificatesTest : public QObject
{
    Q_OBJECT
    QPointer<CMainWindow> m_window;

    static CXmppConfiguration configuration(const Peer &peer)
    {
        return CXmppConfiguration(QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("localhost"),
                                  QStringLiteral("localhost"), QStringLiteral("res1"), peer.port());
    }

    static void connectTo(CXmppStream &stream, const Peer &peer)
    {
        stream.setConfiguration(configuration(peer));
        stream.connectToHost();
    }

private slots:
    void initTestCase()
    {
        // The window's update check would make connections of its own.
        CAutoUpdaterThread::setPeriod(CAutoUpdaterThread::Never);
        ConfigV2::set_path2files(TestSupport::configDir());
        CSecurityWarningDialog::setAutoRejectInterval(120000);
    }
    void init()
    {
        CAcceptedCertificates::instance()->clear();
        if (!m_window)
            m_window = new CMainWindow;
    }
    void cleanupTestCase()
    {
        delete m_window;
    }

    // "Proceed anyway" is asked once; the next connection goes through
    // without a question.
    void proceedAskedOnceThenHeld()
    {
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        WarningClicker clicker;
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, peer);
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 1, 30000);
        QCOMPARE(clicker.opened, 1);
        QCOMPARE(decision(peer), int(CAcceptedCertificates::Accepted));

        stream.disconnectFromHost();
        stream.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spies.rosters.count(), 2, 30000);
        QCOMPARE(clicker.opened, 1);
        QCOMPARE(spies.networkError.count(), 0);
    }

    // After Cancel every later connection to that certificate fails
    // without a question.
    void cancelHeldSilently()
    {
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        WarningClicker clicker;
        clicker.proceed = false;
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, peer);
        QTRY_COMPARE_WITH_TIMEOUT(spies.networkError.count(), 1, 30000);
        QCOMPARE(spies.networkError.at(0).at(0).value<CNetworkError>().code(), CNetworkError::SslHandshakeFailedError);
        QCOMPARE(decision(peer), int(CAcceptedCertificates::Rejected));
        QTRY_VERIFY(!stream.isConnected());

        for (int attempt = 2; attempt <= 3; ++attempt) {
            stream.connectToHost();
            QTRY_COMPARE_WITH_TIMEOUT(spies.networkError.count(), attempt, 30000);
        }
        QTest::qWait(300);
        QCOMPARE(clicker.opened, 1);
        QCOMPARE(spies.connected.count(), 0);
        QCOMPARE(spies.rosters.count(), 0);
    }

    // A question that comes while another is open is cancelled without
    // asking: it fails and stores nothing, so it is asked next time.
    void concurrentQuestionStoresNothing()
    {
        Peer first, second;
        QVERIFY2(first.start(Peer::handshake()), qPrintable(first.errorString()));
        QVERIFY2(second.start(Peer::handshake()), qPrintable(second.errorString()));
        RecordingStream one, two;
        StreamSpies spiesOne(&one), spiesTwo(&two);
        WarningClicker clicker;
        bool secondFailed = false;
        connect(&two, &CXmppStream::networkError, this, [&] { secondFailed = true; });
        clicker.onOpen = [&] {
            if (clicker.opened == 1)
                connectTo(two, second);
        };
        clicker.mayAnswer = [&] { return secondFailed; };
        connectTo(one, first);
        QTRY_COMPARE_WITH_TIMEOUT(spiesOne.rosters.count(), 1, 30000);
        QCOMPARE(clicker.opened, 1);
        QCOMPARE(spiesTwo.networkError.count(), 1);
        QCOMPARE(decision(first), int(CAcceptedCertificates::Accepted));
        QCOMPARE(decision(second), int(CAcceptedCertificates::Undecided));

        // Asked this time.
        two.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(spiesTwo.rosters.count(), 1, 30000);
        QCOMPARE(clicker.opened, 2);
    }

    // The stream goes while its question is open: nothing waits, the late
    // answer reaches nobody, nothing is stored.
    void destroyedWhileAsking()
    {
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        auto *stream = new RecordingStream;
        QSignalSpy disconnected(stream, &CXmppStream::disconnected);
        qint64 destroyMs = -1;
        bool destroyed = false;
        WarningClicker clicker;
        clicker.onOpen = [&] {
            QTimer::singleShot(0, [&] {
                QElapsedTimer clock;
                clock.start();
                delete stream;
                destroyMs = clock.elapsed();
                destroyed = true;
            });
        };
        clicker.mayAnswer = [&] { return destroyed; };
        connectTo(*stream, peer);
        QTRY_COMPARE_WITH_TIMEOUT(clicker.clicked, 1, 30000);
        QTest::qWait(500);
        QVERIFY(destroyMs >= 0);
        QVERIFY2(destroyMs < 2000, qPrintable(QString::number(destroyMs)));
        QCOMPARE(decision(peer), int(CAcceptedCertificates::Undecided));
        // The connection went without a word on the encrypted stream.
        QVERIFY(peer.waitFor("closed", 1, 10000));
        QCOMPARE(peer.received().count("<stream:stream"), 1);
    }

    // Without a main window, or when it goes while asking, the question
    // ends as cancelled and nothing is stored.
    void noWindowToAsk_data()
    {
        QTest::addColumn<bool>("windowGoesWhileAsking");
        QTest::newRow("no main window") << false;
        QTest::newRow("window goes while asking") << true;
    }
    void noWindowToAsk()
    {
        QFETCH(bool, windowGoesWhileAsking);
        if (!windowGoesWhileAsking)
            delete m_window;
        Peer peer;
        QVERIFY2(peer.start(Peer::handshake()), qPrintable(peer.errorString()));
        WarningClicker clicker;
        clicker.onOpen = [this] { QTimer::singleShot(0, [this] { delete m_window; }); };
        // The user closes the orphaned warning afterwards.
        clicker.proceed = false;
        clicker.mayAnswer = [this] { return m_window.isNull(); };
        TraceCapture trace;
        RecordingStream stream;
        StreamSpies spies(&stream);
        connectTo(stream, peer);
        QTRY_COMPARE_WITH_TIMEOUT(spies.networkError.count(), 1, 30000);
        QCOMPARE(clicker.opened, windowGoesWhileAsking ? 1 : 0);
        QCOMPARE(decision(peer), int(CAcceptedCertificates::Undecided));
        QCOMPARE(trace.contains(": at [3.6] unable to connect"), !windowGoesWhileAsking);
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<CSecurityWarningDialog *>(widget))
                widget->close();
        }
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(StreamCertificatesTest)
#include "tst_streamcertificates.moc"
