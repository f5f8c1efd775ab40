// The window lookups of the program tests (ClientProcess) on a display
// where other windows come and go, as they do while a program signs out
// and the window manager takes their frames away: a window that stays is
// found by every lookup, and one that closed is not.
#include <QtTest>

#include <QThread>
#include <QWidget>

#include <atomic>

#include "support/clientprocess.h"
#include "support/owndisplay.h"
#include "support/x11peer.h"

namespace {
const QString Title = QStringLiteral("Zirko ShortURL");

// Another program on the display, making and destroying windows (never
// mapped, so that the window manager leaves them and the focus alone) until
// told to stop.
class WindowChurn
{
public:
    WindowChurn()
        : m_thread(QThread::create([this] { run(); }))
    {
        m_thread->start();
    }
    ~WindowChurn()
    {
        m_stop = true;
        m_thread->wait();
    }
    int destroyed() const { return m_destroyed; }

private:
    void run()
    {
        X11Peer peer;
        if (!peer.isValid())
            return;
        while (!m_stop) {
            const Window first = peer.createWindow();
            const Window second = peer.createWindow();
            peer.destroyWindow(first);
            peer.destroyWindow(second);
            m_destroyed += 2;
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_destroyed{0};
    QScopedPointer<QThread> m_thread;
};
} // namespace

class ClientProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void lookupWhileWindowsGo_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::newRow("findWindow") << QStringLiteral("findWindow");
        QTest::newRow("windowsTitled") << QStringLiteral("windowsTitled");
        QTest::newRow("windowsOf") << QStringLiteral("windowsOf");
    }
    void lookupWhileWindowsGo()
    {
        QFETCH(QString, lookup);
        QWidget box;
        box.setWindowTitle(Title);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const qulonglong id = box.winId();
        const qint64 pid = QCoreApplication::applicationPid();
        // Seen while nothing else moves on the display.
        QCOMPARE(ClientProcess::findWindow(Title, pid), id);

        WindowChurn churn;
        QTRY_VERIFY(churn.destroyed() > 0);
        const auto seen = [&] {
            if (lookup == QLatin1String("findWindow"))
                return ClientProcess::findWindow(Title, pid, 0) == id;
            if (lookup == QLatin1String("windowsTitled"))
                return ClientProcess::windowsTitled(Title, pid) == 1;
            return ClientProcess::windowsOf(pid, true).contains(id);
        };
        // A lookup cut short by a window that went would say the box is
        // gone; on a display this busy, most are.
        const int before = churn.destroyed();
        for (int round = 0; round < 5; ++round)
            QVERIFY2(seen(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(churn.destroyed() > before, "no window went during the lookups");
        // Closed, it is gone for every lookup, busy display or not.
        box.close();
        QTRY_VERIFY(!seen());
    }
};

ZIRKO_OWN_DISPLAY_TEST_MAIN(ClientProcessTest)
#include "tst_clientprocess.moc"
