// The single-instance guard inside one process: this test's application
// object is a CSingleApplication that listens and sends to itself.
#include "core/csingleapplication.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QStringList logLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}
} // namespace

class TestSingleApplication : public QObject
{
    Q_OBJECT
private:
    CSingleApplication *app() const { return static_cast<CSingleApplication *>(qApp); }

private slots:
    void initTestCase()
    {
        qInstallMessageHandler(capture);
    }

    void init()
    {
        logLines.clear();
    }

    void scriptArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("script");

        QTest::newRow("none") << QStringList{"zirko-team"} << QString();
        QTest::newRow("given") << QStringList{"zirko-team", "--automated-test", "a.txt"} << "a.txt";
        QTest::newRow("last pair counts") << QStringList{"z", "--automated-test", "a", "--automated-test", "b"} << "b";
        QTest::newRow("as last argument: none") << QStringList{"z", "--automated-test"} << QString();
        QTest::newRow("value taken as it is") << QStringList{"z", "--automated-test", "--gdb"} << "--gdb";
        QTest::newRow("program name is not scanned") << QStringList{"--automated-test", "x"} << QString();
    }

    void scriptArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, script);
        QList<QByteArray> bytes;
        QVector<char *> argv;
        for (const QString &argument : arguments)
            bytes << argument.toLocal8Bit();
        for (QByteArray &b : bytes)
            argv << b.data();
        QCOMPARE(CSingleApplication::automatedTestScriptOf(argv.size(), argv.data()), script);
    }

    void noInstanceNoDelivery()
    {
        QVERIFY(!app()->sendMessage("Hello, i am Zirko Team"));
    }

    void socketIsPrivate()
    {
        app()->initialize();
        const QString name = CSingleApplication::serverName();
        QCOMPARE(QFileInfo(name).absolutePath(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
        QCOMPARE(QFileInfo(name).fileName(), CSingleApplication::socketName());
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(name).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(int(info.st_mode & 0077), 0);
        QCOMPARE(info.st_uid, ::getuid());

        app()->initialize();
        QVERIFY(logLines.join('\n').contains("alreay initialized"));
    }

    void handOverBringsUpTheWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("visibleBefore");
        QTest::addColumn<int>("messages");

        QTest::newRow("hidden window is shown") << QByteArray("Hello, i am Zirko Team") << false << 1;
        QTest::newRow("visible window comes to the front") << QByteArray("Hello, i am Zirko Team") << true << 1;
        QTest::newRow("many hand-overs at once") << QByteArray("Hello, i am Zirko Team") << true << 20;
        QTest::newRow("any bytes will do") << QByteArray("x") << false << 1;
    }

    void handOverBringsUpTheWindow()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, visibleBefore);
        QFETCH(int, messages);

        app()->initialize();
        QWidget window;
        window.setWindowTitle("activation");
        app()->setActivationWindow(&window);
        if (visibleBefore) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        }
        int hides = 0;
        struct HideCounter : QObject
        {
            int *count;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Hide)
                    ++*count;
                return false;
            }
        } counter;
        counter.count = &hides;
        window.installEventFilter(&counter);

        if (bytes == "Hello, i am Zirko Team") {
            for (int i = 0; i < messages; ++i)
                QVERIFY(app()->sendMessage(QString::fromUtf8(bytes)));
        } else {
            QLocalSocket client;
            client.connectToServer(CSingleApplication::serverName());
            QVERIFY(client.waitForConnected(1000));
            client.write(bytes);
            QVERIFY(client.waitForBytesWritten(1000));
            client.disconnectFromServer();
        }
        QTRY_COMPARE(logLines.join('\n').count("message ==  \"" + QString::fromUtf8(bytes) + "\""), messages);
        QVERIFY(window.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        // A visible window is raised and activated, never unmapped: hidden
        // and shown again in quick succession, the window manager could
        // leave it withdrawn.
        QCOMPARE(hides, 0);
        app()->setActivationWindow(nullptr);
    }

    void silentClientBringsNothingUp()
    {
        app()->initialize();
        QWidget window;
        app()->setActivationWindow(&window);
        QLocalSocket client;
        client.connectToServer(CSingleApplication::serverName());
        QVERIFY(client.waitForConnected(1000));
        QTest::qWait(1500);
        QVERIFY(!window.isVisible());
        QVERIFY(!logLines.join('\n').contains("message =="));
        app()->setActivationWindow(nullptr);
    }

    void destroyedWindowIsForgotten()
    {
        app()->initialize();
        auto *window = new QWidget;
        app()->setActivationWindow(window);
        delete window;
        QVERIFY(app()->sendMessage("Hello, i am Zirko Team"));
        QTRY_VERIFY(logLines.join('\n').contains("message =="));
    }

    void uninitializeRemovesTheName()
    {
        app()->initialize();
        QVERIFY(QFileInfo::exists(CSingleApplication::serverName()));
        CSingleApplication::uninitialize();
        QVERIFY(!QFileInfo::exists(CSingleApplication::serverName()));
        QVERIFY(!app()->sendMessage("Hello, i am Zirko Team"));
    }
};

int main(int argc, char **argv)
{
    // A runtime folder of our own with a short path, as a session has.
    QTemporaryDir runtime(QStringLiteral("/tmp/z.XXXXXX"));
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    CSingleApplication app(argc, argv);
    TestSingleApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_singleapplication.moc"
