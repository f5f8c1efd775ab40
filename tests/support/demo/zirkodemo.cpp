// zirko-demo: the client signed in to a small team of its own, for trying
// it out ("./run.sh --demo"). On 127.0.0.1 and free ports it starts the
// web-API stand-in and prosody with the demo team, one member kept online
// by a slixmpp client that greets the user and answers chat, and a time
// server; then the client, with a HOME and settings folder of its own, signed
// in by an automation script, without the crash supervisor (one process to
// end). Everything lives in one temporary folder,
// removed with the peers when the client ends ("--keep" keeps it). The
// client and prosody end with the demo even when it is killed; the scripts
// end with their standard input. A folder a killed demo left is removed at
// the next start.
//
//     zirko-demo ZIRKO-TEAM [--keep] [client options...]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/clientprocess.h"
#include "support/ntppeers.h"
#include "support/tiedprocess.h"
#include "support/webapistandin.h"
#include "support/xmpppeers.h"

namespace {

const QString User = QStringLiteral("alice");
const QString Password = QStringLiteral("Secr3t pass");
const QString MemberPassword = QStringLiteral("memberpw");
// The member the script keeps online.
const QString Helper = QStringLiteral("m1@localhost");

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    ssize_t written = ::write(signalPipe[1], &byte, 1);
    (void)written;
}

void say(const QString &text)
{
    std::fprintf(stderr, "zirko-demo: %s\n", qPrintable(text));
}

// The demo user with two contracts of the team.
QJsonArray accounts()
{
    auto contract = [](const char *name, const char *title, const char *id, int today, int week) {
        return QJsonObject{{"name", name}, {"title", title}, {"id", id}, {"team_id", "acme"},
                           {"contract_id", QStringLiteral("c-%1").arg(id)}, {"minutes_worked_today", today},
                           {"minutes_worked_this_week", week}, {"minutes_weekly_limit", 2400}, {"paused", false}};
    };
    return {QJsonObject{{"user", User}, {"password", Password}, {"login", User}, {"first_name", "Alice"},
                        {"last_name", "Adams"}, {"cache_size", 500},
                        {"teams", QJsonArray{QJsonObject{{"id", "acme"}, {"name", "Design team"}}}},
                        {"contracts", QJsonArray{contract("Logo work", "Logo for Acme", "7001", 30, 300),
                                                 contract("Web site", "Acme web site", "7002", 0, 120)}}}};
}

bool writeFile(const QString &name, const QByteArray &data)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Options the demo gives the client itself: the client takes the first of
// each, so one of the user's would send the demo's sign-in, settings or log
// elsewhere.
QString ownOption(const QStringList &clientArguments)
{
    for (const char *option : {"--config", "--log", "--automated-test"}) {
        if (clientArguments.contains(QLatin1String(option)))
            return QLatin1String(option);
    }
    return QString();
}

// In a demo's folder, locked while that demo runs: the kernel lets go of the
// lock however the demo ends.
const char LockName[] = "zirko-demo.lock";

int holdLock(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(LockName));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the folders of demos that were killed: a folder counts only when
// its name is a demo's, it is ours and no link, and it holds a lock file
// that no running demo holds. A folder kept with "--keep" has no lock file.
void removeLeftovers()
{
    const QRegularExpression demoName(QStringLiteral("^zirko-demo\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList entries = QDir(QDir::tempPath())
                                      .entryInfoList({QStringLiteral("zirko-demo.*")},
                                                     QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!demoName.match(entry.fileName()).hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const QByteArray lock = QFile::encodeName(entry.filePath() + QLatin1Char('/') + QLatin1String(LockName));
        struct stat status;
        if (::lstat(lock.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (QDir(entry.filePath()).removeRecursively())
                say(QStringLiteral("removed %1, left by a demo that was killed").arg(entry.filePath()));
            else
                say(QStringLiteral("cannot remove all of %1, left by a demo that was killed").arg(entry.filePath()));
        }
        ::close(fd);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList clientArguments = app.arguments().mid(1);
    if (clientArguments.isEmpty()) {
        say(QStringLiteral("usage: zirko-demo ZIRKO-TEAM [--keep] [client options...]"));
        return 2;
    }
    const QString clientProgram = clientArguments.takeFirst();
    const bool keep = clientArguments.removeAll(QStringLiteral("--keep")) > 0;
    // Refused rather than overridden: the user meant that folder, and the
    // demo would silently not use it.
    const QString refused = ownOption(clientArguments);
    if (!refused.isEmpty()) {
        say(QStringLiteral("the demo sets %1 itself (its settings, log and sign-in stay in its own temporary "
                           "folder); without --demo the client takes %1")
                .arg(refused));
        return 2;
    }
    removeLeftovers();

    // One folder for everything; the peers' own folders go inside it too.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zirko-demo.XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("cannot make a temporary folder: %1").arg(root.errorString()));
        return 1;
    }
    root.setAutoRemove(!keep);
    // Kept open to the end: a folder to keep has none, so no later demo takes it.
    if (!keep && holdLock(root.path()) < 0) {
        say(QStringLiteral("cannot lock %1").arg(root.path()));
        return 1;
    }
    for (const char *sub : {"tmp", "home", "config", "run"})
        QDir(root.path()).mkpath(QString::fromLatin1(sub));
    qputenv("TMPDIR", QFile::encodeName(root.filePath(QStringLiteral("tmp"))));

    // Ctrl+C or a kill ends the client; the peers end after it.
    if (::pipe(signalPipe) != 0)
        return 1;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);

    say(QStringLiteral("starting the demo team's servers in %1").arg(root.path()));
    const QString groups = root.filePath(QStringLiteral("tmp/groups.txt"));
    if (!writeFile(groups, "[Design team (acme)]\nalice@localhost=Alice Adams\nm1@localhost=John Smith\n"
                           "m2@localhost=Mary Major\nm3@localhost=Paul Pike\n")) {
        say(QStringLiteral("cannot write %1").arg(groups));
        return 1;
    }
    ProsodyServer chat;
    chat.setGroups(groups);
    WebApiStandIn webApi;
    NtpResponder timeServer;
    XmppContact helper;
    // The terminal is the demo's: what the peers print goes to their logs.
    webApi.setErrorLog(root.filePath(QStringLiteral("webapi.log")));
    helper.setErrorLog(root.filePath(QStringLiteral("member.log")));
    bool started = chat.start() && chat.addUser(User, Password);
    for (const char *member : {"m1", "m2", "m3"})
        started = started && chat.addUser(QString::fromLatin1(member), MemberPassword);
    if (!started) {
        say(QStringLiteral("prosody did not start: %1").arg(chat.errorString()));
        return 1;
    }
    if (!webApi.start() || !webApi.setAccounts(accounts()) || !webApi.setTeamRoomsList(QStringLiteral("acme"))) {
        say(QStringLiteral("the web-API stand-in did not start: %1").arg(webApi.errorString()));
        return 1;
    }
    if (!timeServer.start(QStringLiteral("good"), -1)) {
        say(QStringLiteral("the time server did not start: %1").arg(timeServer.errorString()));
        return 1;
    }
    if (!helper.start(Helper, MemberPassword, chat.port())) {
        say(QStringLiteral("the scripted member did not sign in: %1").arg(helper.errorString()));
        return 1;
    }

    // The settings of a user of this marketplace: every web-API path to the
    // stand-in, the chat to prosody. The peers' certificates come from CAs
    // made a moment ago that no system trusts, and the demo runs on this
    // machine only: security warnings are off in this settings folder, as a
    // user would turn them off in Preferences.
    const QString config = root.filePath(QStringLiteral("config"));
    const QVariantMap marketplace = webApi.marketplaceSettings();
    for (auto it = marketplace.constBegin(); it != marketplace.constEnd(); ++it)
        ClientProcess::presetSetting(config, it.key(), it.value());
    const QVariantMap settings{
        // The development server's chat host and port.
        {"Jabber/devserver", "localhost"},
        {"Jabber/devport", QString::number(chat.port())},
        {"Jabber/domain", "localhost"},
        {"Jabber/serviceJid", "service@localhost"},
        {"ZirkoServerTemplates/NTPserverPath", timeServer.address()},
        {"Zirko/ntpPort", int(timeServer.port())},
        {"Advanced/General/displaySecurityWarnings", false},
        {"TimeTracking/askForNewMemoEveryStart", false},
    };
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
        ClientProcess::presetSetting(config, it.key(), it.value());

    // Signs in, then holds the automation runner (and so the client) open
    // for as long as a wait can be.
    const QString script = root.filePath(QStringLiteral("signin.txt"));
    if (!writeFile(script, "settext login_widget username " + User.toUtf8() + "\n"
                           "settext login_widget password \"" + Password.toUtf8() + "\"\n"
                           "click login_widget login\n"
                           "on never answered @next\n"
                           "wait 2147483\n")) {
        say(QStringLiteral("cannot write %1").arg(script));
        return 1;
    }

    TiedProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
    QFile::setPermissions(root.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Not the user's session bus: its keyring would keep the demo password.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1").arg(root.filePath("run/no-bus")));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.setStandardOutputFile(root.filePath(QStringLiteral("client.out")));
    const QString logFile = root.filePath(QStringLiteral("zirko.log"));
    client.start(clientProgram, clientArguments + QStringList{"--gdb", "--config", config, "--log", logFile,
                                                              "--disable-singleton", "--automated-test", script});
    if (!client.waitForStarted(10000)) {
        say(QStringLiteral("cannot start %1: %2").arg(clientProgram, client.errorString()));
        return 1;
    }
    say(QStringLiteral("signed in as \"%1\" (password \"%2\"); John Smith answers chat; the web API's requests "
                       "go to %3, the client's log to %4 (%5)")
            .arg(User, Password, webApi.folder() + QStringLiteral("/requests.jsonl"), logFile,
                 keep ? QStringLiteral("kept at the end") : QStringLiteral("removed at the end; --keep keeps them")));

    // John greets the user once she is online and answers what she writes.
    bool greeted = false;
    int answered = 0;
    QTimer chatter;
    QObject::connect(&chatter, &QTimer::timeout, [&] {
        if (!greeted) {
            for (const QJsonObject &presence : helper.presences()) {
                if (presence.value("from").toString().startsWith(User + QStringLiteral("@localhost/"))
                    && presence.value("type").toString() != QLatin1String("unavailable")) {
                    greeted = helper.sendMessage(User + QStringLiteral("@localhost"),
                                                 QStringLiteral("Hi Alice, welcome to the demo team! Write me and I "
                                                                "will answer."));
                    break;
                }
            }
        }
        const QList<QJsonObject> messages = helper.messages();
        for (; answered < messages.size(); ++answered) {
            const QJsonObject message = messages.at(answered);
            const QString body = message.value("body").toString();
            if (message.value("type").toString() != QLatin1String("chat") || body.isEmpty())
                continue;
            helper.sendMessage(message.value("from").toString().section(QLatin1Char('/'), 0, 0),
                               QStringLiteral("John here: you wrote \"%1\".").arg(body));
        }
    });
    chatter.start(500);

    QSocketNotifier interrupts(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupts, &QSocketNotifier::activated, [&] {
        char byte;
        ssize_t got = ::read(signalPipe[0], &byte, 1);
        (void)got;
        client.terminate();
    });
    int status = 0;
    QObject::connect(&client, qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
                     [&](int code, QProcess::ExitStatus exit) {
                         status = exit == QProcess::NormalExit ? code : 1;
                         app.quit();
                     });
    app.exec();
    chatter.stop();
    helper.stop();
    timeServer.stop();
    webApi.stop();
    chat.stop();
    say(QStringLiteral("the demo's servers are stopped"));
    if (keep) {
        // The peers' own folders go with them: their logs join the client's.
        QFile::copy(chat.folder() + QStringLiteral("/prosody.log"), root.filePath(QStringLiteral("prosody.log")));
        QFile::copy(webApi.folder() + QStringLiteral("/requests.jsonl"),
                    root.filePath(QStringLiteral("requests.jsonl")));
        say(QStringLiteral("kept %1: the client's log %2, its output %3, prosody's log %4, the web API's "
                           "requests %5, the peers' output %6 and %7")
                .arg(root.path(), logFile, root.filePath(QStringLiteral("client.out")),
                     root.filePath(QStringLiteral("prosody.log")), root.filePath(QStringLiteral("requests.jsonl")),
                     root.filePath(QStringLiteral("webapi.log")), root.filePath(QStringLiteral("member.log"))));
    }
    return status;
}
