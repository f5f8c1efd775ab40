#include "core/configv2.h"
#include "core/csettingsv2batch.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "support/testsupport.h"

#include <QColor>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

QStringList *capturedMessages = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages->append(message);
}

void writeFile(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void enterGroups(CSettingsV2 &view, const QString &groups)
{
    const QStringList parts = groups.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        view.beginGroup(part);
}

// A typed INI value ("@Variant(...)", "@ByteArray(...)") as the toolkit reads it.
QVariant typedValue(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.startsWith("@ByteArray("))
        return bytes.mid(11, bytes.size() - 12);
    QDataStream stream(bytes.mid(9, bytes.size() - 10));
    stream.setVersion(QDataStream::Qt_4_0);
    QVariant value;
    stream >> value;
    return value;
}

// The names of the files changed in a folder (made, written, renamed,
// removed, their modes set) since it was watched or last asked. The kernel
// queues each change before the call that makes it returns, so asking after
// a write misses none.
class FolderChanges
{
public:
    explicit FolderChanges(const QString &folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        const uint32_t changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE
                                 | IN_MOVED_FROM | IN_MOVED_TO;
        m_watching = m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), changes) >= 0;
    }
    ~FolderChanges()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_watching; }

    QStringList take()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t size;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (!names.contains(name))
                    names.append(name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
    bool m_watching = false;
    Q_DISABLE_COPY(FolderChanges)
};

} // namespace

// The layered settings store seen through its views: the user file and the
// password file are seeded before the first view, then read and written.
class tst_SettingsStore : public QObject
{
    Q_OBJECT

    QString m_folder;
    QMap<QString, QString> userFile() const { return TestSupport::readIniFile(m_folder + "/KVX.conf"); }
    QMap<QString, QString> passwordFile() const { return TestSupport::readIniFile(m_folder + "/KVX_passwords.conf"); }

private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void routing_data();
    void routing();
    void writeBackDropsDefaults_data();
    void writeBackDropsDefaults();
    void heldDefaultCopiesAreDropped();
    void concurrentViews();
    void viewsOnTwoThreads();
    void secretsMaskedInTraces_data();
    void secretsMaskedInTraces();
    void removeReachesTheFile_data();
    void removeReachesTheFile();
    void removeThenSetKeepsTheValue();
    void removeEmptyKeyRemovesNothing();
    void groupsPairUp_data();
    void groupsPairUp();
    void readOnlyViews();
    void containsAndChildren();
    void syncResetsGroup();
    void defaultsReadBack_data();
    void defaultsReadBack();
    void defaultFilesShape();
    void batchWritesOnce();
    void batchReportsUnwritableFile_data();
    void batchReportsUnwritableFile();
    void readersNotHeldByAWrite();
    void unchangedWritesTouchNoFile_data();
    void unchangedWritesTouchNoFile();
};

void tst_SettingsStore::initTestCase()
{
    // The stored form of the reminder type names it; a stand-in registration
    // lets this test read it back as the program does once the type exists.
    qRegisterMetaType<int>("CAbstractReminder::ReminderType");

    m_folder = TestSupport::configDir() + "/store";
    QVERIFY(QDir().mkpath(m_folder));
    writeFile(m_folder + "/KVX.conf",
              "[Zirko]\nserver=dev3\n"
              "[Routing]\nplain=from user\n"
              "[LoginDialog]\nsavePassword=false\n"
              "[Password]\nx=user x\n"
              "[Twice]\nmyPassword=in user file\n"
              "[Snapshots]\nimageFormat=jpeg\n"
              "[Advanced]\nConnection\\persistentProxyAddress=127.0.0.1\n");
    writeFile(m_folder + "/KVX_passwords.conf",
              "[Advanced]\nConnection\\httpsProxyPassword=pw1\n"
              "[Routing]\nuserPASSWORD=pw2\n"
              "[Password]\nx=wrong\n"
              "[Twice]\nmyPassword=in password file\n");
    ConfigV2::set_path2files(m_folder);
}

void tst_SettingsStore::lookup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("user file over default") << "Zirko" << "server" << QVariant("dev3");
    QTest::newRow("default when user file lacks it") << "Zirko" << "style" << QVariant("plastique");
    QTest::newRow("user file, no default") << "Routing" << "plain" << QVariant("from user");
    QTest::newRow("password file") << "Advanced/Connection" << "httpsProxyPassword" << QVariant("pw1");
    QTest::newRow("password, other letter case") << "Routing" << "userPASSWORD" << QVariant("pw2");
    QTest::newRow("passw key in user file ignored") << "LoginDialog" << "savePassword" << QVariant("true");
    QTest::newRow("group name does not route") << "Password" << "x" << QVariant("user x");
    QTest::newRow("missing key") << "Routing" << "absent" << QVariant();
    QTest::newRow("missing passw key") << "Routing" << "absentPassword" << QVariant();
    QTest::newRow("missing group") << "NoSuchGroup" << "server" << QVariant();
    QTest::newRow("%General is a group") << "General" << "confirmExit" << QVariant("true");
    QTest::newRow("%General is not the root") << "" << "confirmExit" << QVariant();
    QTest::newRow("sub-group key") << "Advanced/General" << "loggingOn" << QVariant("true");
    QTest::newRow("sub-group as key path") << "Advanced" << "General/loggingOn" << QVariant("true");
    QTest::newRow("blanks in names") << "Global shortcuts" << "Start tracking time" << QVariant("Ctrl+Alt+<Page Up>");
    QTest::newRow("quoted value")
        << "ZirkoServerTemplates" << "OpenTasksPath"
        << QVariant("{httpswww}/bugzilla/buglist.cgi?cny={team}&email1={uid}&bug_status=NEW&bug_status=ASSIGNED"
                    "&bug_status=REOPENED&emailtype1=exact&emailassigned_to1=1");
}

void tst_SettingsStore::lookup()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    CSettingsV2RO view;
    enterGroups(view, group);
    const QVariant value = view.value(key);
    QCOMPARE(value.isNull(), expected.isNull());
    QCOMPARE(value.toString(), expected.toString());
}

void tst_SettingsStore::routing_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("toPasswordFile");

    QTest::newRow("savePassword") << "LoginDialog" << "savePassword" << QVariant(false) << true;
    QTest::newRow("https proxy password") << "Advanced/Connection" << "httpsProxyPassword" << QVariant("s3cret") << true;
    QTest::newRow("persistent proxy password") << "Advanced/Connection" << "persistentProxyPassword" << QVariant("p") << true;
    QTest::newRow("mixed case") << "Routing" << "MyPaSsWoRd" << QVariant("m") << true;
    QTest::newRow("group Password, plain key") << "Password" << "y" << QVariant("y") << false;
    QTest::newRow("ordinary key") << "Zirko" << "server" << QVariant("stage") << false;
    QTest::newRow("near miss") << "Routing" << "pass_word" << QVariant("n") << false;
}

void tst_SettingsStore::routing()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, toPasswordFile);

    const QString fullKey = group + "/" + key;
    const QMap<QString, QString> userBefore = userFile();
    {
        CSettingsV2RW view;
        enterGroups(view, group);
        view.setValue(key, value);
        QCOMPARE(view.value(key).toString(), value.toString());
    }
    QCOMPARE(passwordFile().value(fullKey), toPasswordFile ? value.toString() : QString());
    QCOMPARE(userFile().value(fullKey), toPasswordFile ? userBefore.value(fullKey) : value.toString());

    CSettingsV2RO view;
    enterGroups(view, group);
    QCOMPARE(view.value(key).toString(), value.toString());
}

void tst_SettingsStore::writeBackDropsDefaults_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<QVariant>("defaultValue");

    QTest::newRow("text") << "Zirko" << "style" << QVariant("fusion") << QVariant("plastique");
    QTest::newRow("bool") << "Zirko" << "isBeta" << QVariant(false) << QVariant(true);
    QTest::newRow("number") << "Zirko" << "idleInterval" << QVariant(60000) << QVariant(600000);
    QTest::newRow("colour") << "Screensnap" << "color" << QVariant(QColor(Qt::red)) << QVariant(QColor(Qt::black));
    QTest::newRow("password default") << "LoginDialog" << "savePassword" << QVariant(false) << QVariant(true);
}

void tst_SettingsStore::writeBackDropsDefaults()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, other);
    QFETCH(QVariant, defaultValue);

    const QString fullKey = group + "/" + key;
    const bool secret = ConfigV2::isPasswordKey(key);
    auto stored = [&] { return (secret ? passwordFile() : userFile()).contains(fullKey); };
    auto set = [&](const QVariant &value) {
        CSettingsV2RW view;
        view.beginGroup(group);
        view.setValue(key, value);
    };

    set(other);
    QVERIFY(stored());
    set(defaultValue);
    QVERIFY(!stored());

    CSettingsV2RO view;
    view.beginGroup(group);
    QCOMPARE(view.value(key), view.value(key)); // stable
    QVERIFY(view.value(key) == defaultValue);
}

void tst_SettingsStore::heldDefaultCopiesAreDropped()
{
    // The seeded user file holds a copy of a default; any write-back drops it.
    { CSettingsV2RW view; view.setValue("Routing/touch", 1); }
    QVERIFY(!userFile().contains("Snapshots/imageFormat"));
    CSettingsV2RO view;
    QCOMPARE(view.value("Snapshots/imageFormat").toString(), QString("jpeg"));
}

void tst_SettingsStore::concurrentViews()
{
    // A worker's view and the GUI's view alive at once, dropped in either order.
    {
        CSettingsV2RW gui;
        CSettingsV2RW worker;
        gui.setValue("Jabber/server", "gui.example.com");
        worker.setValue("Jabber/port", 5223);
        worker.setValue("Concurrent/both", "worker");
        gui.setValue("Concurrent/both", "gui");
        QCOMPARE(worker.value("Jabber/server").toString(), QString("chat.example.com"));
    } // worker is written back first, then gui
    {
        CSettingsV2RO view;
        QCOMPARE(view.value("Jabber/server").toString(), QString("gui.example.com"));
        QCOMPARE(view.value("Jabber/port").toInt(), 5223);
        QCOMPARE(view.value("Concurrent/both").toString(), QString("gui"));
    }

    // A view that only holds a key (made before another view changed it)
    // does not put the old value back.
    {
        auto stale = new CSettingsV2RW;
        { CSettingsV2RW fresh; fresh.setValue("Jabber/server", "fresh.example.com"); }
        stale->setValue("Concurrent/other", "x");
        delete stale;
    }
    CSettingsV2RO view;
    QCOMPARE(view.value("Jabber/server").toString(), QString("fresh.example.com"));
    QCOMPARE(view.value("Concurrent/other").toString(), QString("x"));
    QCOMPARE(userFile().value("Jabber/server"), QString("fresh.example.com"));
}

void tst_SettingsStore::viewsOnTwoThreads()
{
    // Each thread keeps writing its own keys through fresh views; none of
    // them may be lost to the other thread's write-backs.
    const int rounds = 50;
    auto writer = [rounds](const QString &group) {
        for (int i = 1; i <= rounds; ++i) {
            CSettingsV2RW view;
            view.beginGroup(group);
            view.setValue("round", i);
            view.setValue(QString("key%1").arg(i % 7), i);
        }
    };
    QScopedPointer<QThread> worker(QThread::create(writer, QString("Worker")));
    worker->start();
    writer("Gui");
    QVERIFY(worker->wait(60000));

    CSettingsV2RO view;
    for (const QString group : {"Worker", "Gui"}) {
        QCOMPARE(view.value(group + "/round").toInt(), rounds);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(view.value(QString("%1/key%2").arg(group).arg(k)).toInt(), rounds - (rounds - k) % 7);
    }
}

void tst_SettingsStore::secretsMaskedInTraces_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("proxy password") << "Advanced/Connection/httpsProxyPassword";
    QTest::newRow("proxy user name") << "Advanced/Connection/persistentProxyUserName";
    QTest::newRow("session id") << "Zirko/session_id";
}

void tst_SettingsStore::secretsMaskedInTraces()
{
    QFETCH(QString, key);
    const QString secret = "Zx9-secret-value";
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    {
        CSettingsV2RW view;
        view.setValue(key, secret);
    }
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    QVERIFY(messages.filter(key).size() > 0);
    QVERIFY2(messages.filter(secret).isEmpty(), qPrintable(messages.filter(secret).join('\n')));
    QVERIFY(messages.filter(QString(secret.size(), '*')).size() > 0);
    CSettingsV2RO view;
    QCOMPARE(view.value(key).toString(), secret);
}

void tst_SettingsStore::removeReachesTheFile_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("afterwards");

    QTest::newRow("session id at sign-out") << "Zirko" << "session_id" << QVariant("abc123") << QVariant();
    QTest::newRow("key with a default") << "Advanced/General" << "logFileMaxSize" << QVariant(2097152) << QVariant(400000);
    QTest::newRow("password file") << "Advanced/Connection" << "httpsProxyPassword" << QVariant("pw9") << QVariant(QString(""));
}

void tst_SettingsStore::removeReachesTheFile()
{
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, afterwards);

    const QString fullKey = group + "/" + key;
    auto file = [&] { return ConfigV2::isPasswordKey(key) ? passwordFile() : userFile(); };
    { CSettingsV2RW view; view.setValue(fullKey, value); }
    QCOMPARE(file().value(fullKey), value.toString());
    {
        CSettingsV2RW view;
        enterGroups(view, group);
        view.remove(key);
        QCOMPARE(view.value(key), afterwards);
    }
    QVERIFY(!file().contains(fullKey));
    CSettingsV2RO view;
    QCOMPARE(view.value(fullKey), afterwards);
    QVERIFY(!view.contains(fullKey, __LINE__));
}

void tst_SettingsStore::removeThenSetKeepsTheValue()
{
    {
        CSettingsV2RW view;
        view.remove("Removal/back");
        view.setValue("Removal/back", "again");
    }
    QCOMPARE(userFile().value("Removal/back"), QString("again"));
    { CSettingsV2RW view; view.remove("Removal/back"); }
    QVERIFY(!userFile().contains("Removal/back"));
}

void tst_SettingsStore::removeEmptyKeyRemovesNothing()
{
    { CSettingsV2RW view; view.setValue("Removal/kept", "yes"); }
    {
        CSettingsV2RW view;
        view.beginGroup("Removal");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to remove an empty key"));
        view.remove("");
    }
    QCOMPARE(userFile().value("Removal/kept"), QString("yes"));
    QVERIFY(userFile().contains("Zirko/server"));
}

void tst_SettingsStore::groupsPairUp_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("outerKey"); // a key read in the outer group

    QTest::newRow("empty group inside") << "Advanced" << QStringList{"", "General"} << "General/loggingOn";
    QTest::newRow("empty group last") << "Advanced" << QStringList{"General", ""} << "General/loggingOn";
    QTest::newRow("slash only") << "Advanced" << QStringList{"/", "General"} << "General/loggingOn";
    QTest::newRow("two levels at once") << "Routing" << QStringList{"Sub/Deeper"} << "plain";
    QTest::newRow("two levels from the root") << "" << QStringList{"Advanced/General"} << "Routing/plain";
    QTest::newRow("empty outer") << "" << QStringList{"", "Advanced", "General"} << "Routing/plain";
}

void tst_SettingsStore::groupsPairUp()
{
    QFETCH(QString, outer);
    QFETCH(QStringList, groups);
    QFETCH(QString, outerKey);

    CSettingsV2RO view;
    view.beginGroup(outer);
    const QVariant before = view.value(outerKey);
    QVERIFY(!before.isNull());
    for (const QString &group : groups)
        view.beginGroup(group);
    for (int i = 0; i < groups.size(); ++i)
        view.endGroup();
    QCOMPARE(view.value(outerKey), before);
    view.endGroup();
    view.endGroup(); // one too many changes nothing
    QCOMPARE(view.value("Routing/plain").toString(), QString("from user"));
}

namespace {
// Whether a view type offers setValue/remove at all.
template <typename View, typename = void>
struct Writable : std::false_type {};
template <typename View>
struct Writable<View, std::void_t<decltype(std::declval<View &>().setValue(QString(), QVariant())),
                                  decltype(std::declval<View &>().remove(QString()))>> : std::true_type {};
} // namespace

void tst_SettingsStore::readOnlyViews()
{
    static_assert(!Writable<CSettingsV2RO>::value, "a read-only view has no setValue/remove");
    static_assert(!Writable<CSettingsV2>::value, "the base view has no setValue/remove");
    static_assert(Writable<CSettingsV2RW>::value, "a writable view has setValue/remove");

    CSettingsV2RO defaults(true);
    QCOMPARE(defaults.value("Zirko/server").toString(), QString("prod"));
    QCOMPARE(defaults.value("Routing/plain"), QVariant());
    QCOMPARE(defaults.value("Routing/userPASSWORD").toString(), QString("pw2"));
}

void tst_SettingsStore::containsAndChildren()
{
    CSettingsV2RO view;
    QVERIFY(view.contains("Routing/plain", __LINE__));
    QVERIFY(view.contains("Routing/userPASSWORD", __LINE__));
    QVERIFY(!view.contains("Zirko/checkSystemTray", __LINE__)); // defaults do not count
    QVERIFY(view.childGroups().contains("Routing"));
    QVERIFY(!view.childGroups().contains("Logger"));
    view.beginGroup("Twice");
    QCOMPARE(view.childKeys(), QStringList({"myPassword", "myPassword"}));
    QCOMPARE(view.value("myPassword").toString(), QString("in password file"));
}

void tst_SettingsStore::syncResetsGroup()
{
    CSettingsV2RW view;
    view.beginGroup("Minicam");
    view.setValue("delay", 3);
    view.sync();
    QCOMPARE(userFile().value("Minicam/delay"), QString("3"));
    QCOMPARE(view.value("Minicam/delay").toInt(), 3); // at the root again
    view.setValue("Minicam/delay", 1);
    view.sync();
    QVERIFY(!userFile().contains("Minicam/delay"));
}

void tst_SettingsStore::defaultsReadBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const QMap<QString, QString> defaults = TestSupport::readIniFile(ConfigV2::defaultsFileName());
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key() << it.value();
}

void tst_SettingsStore::defaultsReadBack()
{
    QFETCH(QString, key);
    QFETCH(QString, text);

    // Through a view made from defaults, except where the password file answers.
    CSettingsV2RO view(true);
    if (ConfigV2::isPasswordKey(key) && view.contains(key))
        return;
    const QVariant value = view.value(key);
    if (text.startsWith("@Variant(") || text.startsWith("@ByteArray(")) {
        const QVariant expected = typedValue(text);
        QVERIFY(expected.isValid());
        QCOMPARE(value, expected);
    } else {
        QVERIFY(!value.isNull() || text.isEmpty());
        QCOMPARE(value.toString(), text);
    }
}

void tst_SettingsStore::defaultFilesShape()
{
    int sections = 0;
    int keyLines = 0;
    const QMap<QString, QString> current = TestSupport::readIniFile(ConfigV2::defaultsFileName(), &sections, &keyLines);
    QCOMPARE(sections, 28);
    QCOMPARE(keyLines, 191);
    QCOMPARE(current.size(), 190);

    const QMap<QString, QString> older = TestSupport::readIniFile(ConfigV2::olderDefaultsFileName(), &sections, &keyLines);
    QCOMPARE(sections, 20);
    QCOMPARE(keyLines, 172);
    QCOMPARE(older.size(), 171);

    int changed = 0;
    for (auto it = older.constBegin(); it != older.constEnd(); ++it) {
        QVERIFY2(current.contains(it.key()), qPrintable(it.key()));
        changed += current.value(it.key()) != it.value();
    }
    // Last snapshot's hotkey among them: Ctrl+Alt+[L] now, as the code has
    // it; and the history search's date format, "dd.MM.yyyy" where the older
    // one showed minutes for the month.
    QCOMPARE(changed, 19);
}

// Views that end inside a batch change what later views read at once, and
// the file once, when the batch commits.
void tst_SettingsStore::batchWritesOnce()
{
    const QString fileName = m_folder + "/KVX.conf";
    QFile file(fileName);
    { CSettingsV2RW view; view.setValue("Batch/before", 1); }
    const QByteArray before = (file.open(QIODevice::ReadOnly), file.readAll());
    file.close();
    {
        CSettingsV2Batch batch;
        { CSettingsV2RW view; view.setValue("Batch/first", "a"); }
        { CSettingsV2RW view; view.setValue("Batch/second", "b"); view.remove("Batch/before"); }
        CSettingsV2RO view;
        QCOMPARE(view.value("Batch/first").toString(), QString("a"));
        QVERIFY(!view.contains("Batch/before"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(batch.commit(), QStringList());
        QCOMPARE(batch.commit(), QStringList());
    }
    QCOMPARE(userFile().value("Batch/first"), QString("a"));
    QCOMPARE(userFile().value("Batch/second"), QString("b"));
    QVERIFY(!userFile().contains("Batch/before"));

    // Dropped without commit() it writes too.
    {
        CSettingsV2Batch batch;
        CSettingsV2RW view;
        view.setValue("Batch/third", "c");
    }
    QCOMPARE(userFile().value("Batch/third"), QString("c"));
}

void tst_SettingsStore::batchReportsUnwritableFile_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}

// A file that cannot be written is named, left as it was, and written with
// the next write-back once it can be; a plain write-back after the failure
// reports nothing it did not meet.
void tst_SettingsStore::batchReportsUnwritableFile()
{
    QFETCH(bool, folder);
    const QString fileName = m_folder + "/KVX.conf";
    const QString locked = folder ? m_folder : fileName;
    { CSettingsV2RW view; view.setValue("Locked/value", "old"); }
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QVERIFY2(TestSupport::setUnwritable(locked, true), "chattr or chmod failed");
    auto unlock = qScopeGuard([&] { TestSupport::setUnwritable(locked, false); });
    {
        CSettingsV2Batch batch;
        { CSettingsV2RW view; view.setValue("Locked/value", "new"); }
        QStringList messages;
        capturedMessages = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        const QStringList failed = batch.commit();
        qInstallMessageHandler(previous);
        QCOMPARE(failed, QStringList{ConfigV2::instance()->userFileName()});
        QCOMPARE(messages.filter("unable to write").size(), 1);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // The program goes on with the value it could not store.
    QCOMPARE(CSettingsV2RO().value("Locked/value").toString(), QString("new"));

    unlock.dismiss();
    QVERIFY(TestSupport::setUnwritable(locked, false));
    QStringList messages;
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    { CSettingsV2RW view; view.setValue("Locked/other", "x"); }
    qInstallMessageHandler(previous);
    QCOMPARE(messages.filter("unable to write"), QStringList());
    QCOMPARE(userFile().value("Locked/value"), QString("new"));
    QCOMPARE(userFile().value("Locked/other"), QString("x"));
}

// A write-back that waits for the disk (here another program holds the
// file's lock) holds back no reader on another thread: the values are read
// in memory, the new one included, while the write still waits. A later
// write-back made meanwhile is read at once too, and its value is the one
// the file keeps once the lock goes.
void tst_SettingsStore::readersNotHeldByAWrite()
{
    const QString fileName = ConfigV2::instance()->userFileName();
    QLockFile lock(fileName + ".lock");
    QVERIFY(lock.tryLock(0));

    auto writing = [](const char *value) {
        return QThread::create([value] {
            CSettingsV2RW view;
            view.setValue("Held/value", value);
        });
    };
    QScopedPointer<QThread> writer(writing("new"));
    QScopedPointer<QThread> later(writing("newer"));
    QString seen;
    QString proxy;
    QScopedPointer<QThread> reader(QThread::create([&seen, &proxy] {
        // Until the writer has stored it; the bound only limits a failure.
        const QDeadlineTimer limit(20000);
        while (seen != "new" && !limit.hasExpired()) {
            CSettingsV2RO view;
            seen = view.value("Held/value").toString();
            proxy = view.value("Advanced/Connection/persistentProxyAddress").toString();
            QThread::yieldCurrentThread();
        }
    }));
    auto join = qScopeGuard([&] {
        lock.unlock();
        for (QThread *thread : {writer.data(), later.data(), reader.data()})
            thread->wait();
    });
    writer->start();
    reader->start();

    // Well inside the lock's 30 s, after which a waiting write takes it as stale.
    QVERIFY2(reader->wait(20000), "the reader waited for the write");
    QVERIFY2(writer->isRunning(), "the write did not wait for the lock");
    QCOMPARE(seen, QString("new"));
    QCOMPARE(proxy, QString("127.0.0.1"));
    QVERIFY(!userFile().contains("Held/value"));

    later->start();
    QTRY_COMPARE_WITH_TIMEOUT(CSettingsV2RO().value("Held/value").toString(), QString("newer"), 20000);
    lock.unlock();
    QVERIFY(writer->wait(60000));
    QVERIFY(later->wait(60000));
    QCOMPARE(userFile().value("Held/value"), QString("newer"));
    QCOMPARE(CSettingsV2RO().value("Held/value").toString(), QString("newer"));
}

void tst_SettingsStore::unchangedWritesTouchNoFile_data()
{
    // A null value removes the key; text is what the user file holds after
    // a write that touches it (empty: not the key).
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("touches");
    QTest::addColumn<QString>("text");

    QTest::newRow("same text") << "UserSettings/userName" << QVariant("Ann") << QVariant("Ann") << false << "";
    // As a start reads it from the file.
    QTest::newRow("number stored as text") << "TeamRoom/chatStatus" << QVariant("2") << QVariant(2) << false << "";
    QTest::newRow("number as its text") << "TeamRoom/chatStatus" << QVariant(3) << QVariant("3") << false << "";
    QTest::newRow("default of a key not stored") << "Zirko/style" << QVariant() << QVariant("plastique") << false << "";
    QTest::newRow("removed, not stored") << "Unchanged/absent" << QVariant() << QVariant() << false << "";
    QTest::newRow("password file, same") << "Unchanged/myPassword" << QVariant("pw") << QVariant("pw") << false << "";
    QTest::newRow("changed") << "UserSettings/userName" << QVariant("Ann") << QVariant("Bob") << true << "Bob";
    // Each reads as the stored value, but is not stored as it.
    QTest::newRow("number as other text") << "TeamRoom/chatStatus" << QVariant(3) << QVariant("03") << true << "03";
    QTest::newRow("text as bytes")
        << "Unchanged/bytes" << QVariant("2") << QVariant(QByteArray("2")) << true << "@ByteArray(2)";
    QTest::newRow("removed") << "UserSettings/userName" << QVariant("Ann") << QVariant() << true << "";
    QTest::newRow("default of a stored key") << "Zirko/style" << QVariant("fusion") << QVariant("plastique") << true << "";
}

void tst_SettingsStore::unchangedWritesTouchNoFile()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, value);
    QFETCH(bool, touches);
    QFETCH(QString, text);

    auto write = [&key](const QVariant &value) {
        CSettingsV2RW view;
        if (value.isNull())
            view.remove(key);
        else
            view.setValue(key, value);
    };
    write(stored);
    const QVariant before = CSettingsV2RO().value(key);
    FolderChanges changes(m_folder);
    QVERIFY(changes.watching());
    write(value);
    const QStringList changed = changes.take();
    if (touches) {
        QVERIFY2(changed.contains("KVX.conf"), qPrintable(changed.join(", ")));
        QCOMPARE(userFile().value(key), text);
        QCOMPARE(userFile().contains(key), !text.isEmpty());
    } else {
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
        QCOMPARE(CSettingsV2RO().value(key), before);
    }
}

QTEST_GUILESS_MAIN(tst_SettingsStore)
#include "tst_settingsstore.moc"
