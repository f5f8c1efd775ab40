#include "clientsandbox.h"

#include "clientprocess.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "testpaths.h"

QStringList ClientSandbox::plainStart() const
{
    return {"--gdb", "--disable-singleton", "--config", configDir(), "--log", logFile()};
}

QString ClientSandbox::writeScript(const QByteArray &text) const
{
    const QString fileName = path() + QStringLiteral("/script.txt");
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    return fileName;
}

QByteArray ClientSandbox::signInScript(const QString &user, const QString &password, const QString &contract)
{
    QByteArray script = "on event contractlist_loaded @next\n"
                        "settext login_widget username " + user.toUtf8() + "\n"
                        "settext login_widget password \"" + password.toUtf8() + "\"\n"
                        "click login_widget login\n"
                        "wait 60\n";
    if (!contract.isEmpty())
        script += "on choosen owntile_widget \"" + contract.toUtf8() + "\" @next\n"
                  "choose owntile_widget contractlist \"" + contract.toUtf8() + "\"\n"
                  "wait 30\n";
    return script;
}

qulonglong ClientSandbox::startSignedIn(ClientProcess &client, const QByteArray &signIn, const QByteArray &after) const
{
    const QByteArray script = signIn + after + "on never answered @next\nwait 600\n";
    client.start(plainStart() << "--automated-test" << writeScript(script));
    const qulonglong window = ClientProcess::findWindow(QStringLiteral("Zirko Team"), client.pid(), 60000);
    if (!window)
        return 0;
    // This client's own line: the log may hold an earlier client's run of
    // the same script.
    const QRegularExpression holding(QStringLiteral("\\|%1\\] [^\n]*\\(\"wait\", \"600\"\\)").arg(client.pid()));
    return QTest::qWaitFor([this, &holding] { return log().contains(holding); }, 90000) ? window : 0;
}

void ClientSandbox::reset() const
{
    QDir(configDir()).removeRecursively();
    QFile::remove(logFile());
    QDir().mkpath(configDir());
    if (m_timeServer.port() == 0 && !m_timeServer.start(QStringLiteral("good"), -1))
        qWarning() << "ClientSandbox: no time server:" << m_timeServer.errorString();
    if (m_timeServer.port() != 0) {
        ClientProcess::presetSetting(configDir(), "ZirkoServerTemplates/NTPserverPath", m_timeServer.address());
        ClientProcess::presetSetting(configDir(), "Zirko/ntpPort", m_timeServer.port());
    }
}

void ClientSandbox::presetStandIn(const QUrl &snapshots, const QUrl &sessionId) const
{
    const QString dir = configDir();
    ClientProcess::presetSetting(dir, "General/confirmExit", false);
    ClientProcess::presetSetting(dir, "Advanced/General/displaySecurityWarnings", false);
    ClientProcess::presetSetting(dir, "TimeTracking/askForNewMemoEveryStart", false);
    ClientProcess::presetSetting(dir, "Snapshots/enableSnapshotNotification", false);
    ClientProcess::presetSetting(dir, "ZirkoServerTemplates/SnapshotPath", snapshots.toString());
    ClientProcess::presetSetting(dir, "ZirkoServerTemplates/SessionIdPath", sessionId.toString());
}

void ClientSandbox::keepLog(const QString &prefix) const
{
    const QString folder = TestPaths::artefacts();
    QDir().mkpath(folder);
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromUtf8(QTest::currentDataTag());
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("-"));
    const QString copy = folder + QLatin1Char('/') + prefix + name + QStringLiteral(".log");
    QFile::remove(copy);
    QFile::copy(logFile(), copy);
}

QString ClientSandbox::readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool ClientSandbox::pressUntil(qulonglong window, const QString &key, const std::function<bool()> &done)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        ClientProcess::xdotool({"windowactivate", "--sync", QString::number(window)});
        // "key --window" sends each event through the server only while the
        // window has the focus: a window that closes on the press would get
        // its release sent to it alone, and the key would stay held down
        // for whatever comes next. The release goes through the server.
        ClientProcess::xdotool({"keydown", "--window", QString::number(window), key});
        ClientProcess::xdotool({"keyup", key});
        if (QTest::qWaitFor(done, 1500))
            return true;
    }
    return false;
}
