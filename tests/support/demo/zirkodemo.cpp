// zirko-demo: the client signed in to a small team of its own, for trying
// it out ("./run.sh --demo"). On 127.0.0.1 and free ports it starts the
// web-API stand-in and prosody with the demo team, one member kept online
// by a slixmpp client that greets the user and answers chat, and a time
// server; then the client, with a HOME and settings folder of its own, signed
// in by an automation script, without the crash supervisor (one process to
// end). Everything lives in one temporary folder,
// removed with the peers when the client ends.
//
//     zirko-demo ZIRKO-TEAM [client options...]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "support/clientprocess.h"
#include "support/ntppeers.h"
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        say(QStringLiteral("usage: zirko-demo ZIRKO-TEAM [client options...]"));
        return 2;
    }

    // One folder for everything; the peers' own folders go inside it too.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zirko-demo.XXXXXX"));
    if (!root.isValid()) {
        say(QStringLiteral("cannot make a temporary folder: %1").arg(root.errorString()));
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

    QProcess client;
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
    client.start(arguments.at(1), arguments.mid(2) + QStringList{"--gdb", "--config", config, "--log", logFile,
                                                                  "--disable-singleton", "--automated-test", script});
    if (!client.waitForStarted(10000)) {
        say(QStringLiteral("cannot start %1: %2").arg(arguments.at(1), client.errorString()));
        return 1;
    }
    say(QStringLiteral("signed in as \"%1\" (password \"%2\"); John Smith answers chat; the web API's requests "
                       "go to %3, the client's log to %4")
            .arg(User, Password, webApi.folder() + QStringLiteral("/requests.jsonl"), logFile));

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
    return status;
}
