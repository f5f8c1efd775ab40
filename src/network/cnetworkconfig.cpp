#include "network/cnetworkconfig.h"

#include <QDebug>
#include <atomic>

#include "core/csettingsv2ro.h"
#include "core/trace.h"

namespace {

const unsigned int normalTimeout = 180000;
std::atomic<unsigned int> timeoutOverride{0};

// The six base addresses of one server, in placeholder order.
struct Bases
{
    QString httpWww, httpTeam, httpSecure, httpsWww, httpsTeam, httpsSecure;
};

Bases hostBases(const QString &www, const QString &team)
{
    // The secure role lives on the www host.
    const QString http = QStringLiteral("http://");
    const QString https = QStringLiteral("https://");
    return Bases{http + www, http + team, http + www, https + www, https + team, https + www};
}

QString hostSetting(const CSettingsV2 &settings, const char *key, const char *fallback)
{
    return settings.value(QLatin1String(key), QLatin1String(fallback)).toString();
}

} // namespace

QString CNetworkConfig::templateKey(PathType type)
{
    switch (type) {
    case WorkDiaryPath: return QStringLiteral("WorkDiaryPath");
    case TimeAnalizePath: return QStringLiteral("TimeAnalizePath");
    case SessionIdPath: return QStringLiteral("SessionIdPath");
    case TaskListPath: return QStringLiteral("TaskListPath");
    case TimeLogsPath: return QStringLiteral("TimeLogsPath");
    case ReportsPath: return QStringLiteral("ReportsPath");
    case MessageCenterPath: return QStringLiteral("MessageCenterPath");
    case ProfilePath: return QStringLiteral("ProfilePath");
    case AssignedTaskPath: return QStringLiteral("AssignedTaskPath");
    case TeamRoomsPath: return QStringLiteral("TeamRoomsPath");
    case LoginPath: return QStringLiteral("LoginPath");
    case SnapshotPath:
    case ClientLoginPath:
    case ClientLogoutPath:
    case ShortUrlPath:
    case PingPath: return QStringLiteral("SnapshotPath");
    case ScreenSnapPath: return QStringLiteral("ScreenSnapPath");
    case NTPserverPath: return QStringLiteral("NTPserverPath");
    case ScriptsPath: return QStringLiteral("ScriptsPath");
    case TicketPath: return QStringLiteral("TicketPath");
    case TicketLoginPath: return QStringLiteral("TicketLoginPath");
    case TicketMessageCenterPath: return QStringLiteral("TicketMessageCenterPath");
    case ScreensnapsPath: return QStringLiteral("ScreensnapsPath");
    case HelpPath: return QStringLiteral("HelpPath");
    case DownloadsPath: return QStringLiteral("DownloadsPath");
    case OpenTasksPath: return QStringLiteral("OpenTasksPath");
    case UnknownPath: break;
    }
    return QString();
}

QString CNetworkConfig::path(PathType type)
{
    const QString key = templateKey(type);
    if (key.isEmpty()) {
        if (type == UnknownPath)
            qDebug() << "CNetworkConfig: unknown path type";
        return QString();
    }

    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    const QString server = settings.value(QStringLiteral("server")).toString();
    const bool forcedHttps = settings.value(QStringLiteral("forcedHttps")).toBool();
    const int port = settings.value(QStringLiteral("port")).toInt();
    const QString p0 = QString::number(port);
    const QString p1 = QString::number(qint64(port) + 1);

    // The host names are settings too, so that another marketplace instance
    // (or a test peer) can be reached without a new build.
    Bases bases;
    QString n;
    if (server == QLatin1String("stage")) {
        bases = hostBases(hostSetting(settings, "stageWwwHost", "www.stage.example.com"),
                          hostSetting(settings, "stageTeamHost", "team.stage.example.com"));
    } else if (server.left(3) == QLatin1String("dev")) {
        n = server.mid(3);
        const QString host = hostSetting(settings, "devHost", "dev{n}.example.com");
        const QString http = QStringLiteral("http://") + host + QStringLiteral(":{port+0}");
        const QString https = QStringLiteral("https://") + host + QStringLiteral(":{port+1}");
        bases = Bases{http, http, http, https, https, https};
    } else {
        bases = hostBases(hostSetting(settings, "wwwHost", "www.example.com"),
                          hostSetting(settings, "teamHost", "team.example.com"));
    }
    settings.endGroup();

    for (QString *base : {&bases.httpWww, &bases.httpTeam, &bases.httpSecure, &bases.httpsWww, &bases.httpsTeam,
                          &bases.httpsSecure}) {
        base->replace(QLatin1String("{n}"), n);
        base->replace(QLatin1String("{port+0}"), p0);
        base->replace(QLatin1String("{port+1}"), p1);
    }

    settings.beginGroup(QStringLiteral("ZirkoServerTemplates"));
    QString url = settings.value(key).toString();
    url.replace(QLatin1String("{httpwww}"), forcedHttps ? bases.httpsWww : bases.httpWww);
    url.replace(QLatin1String("{httpteam}"), forcedHttps ? bases.httpsTeam : bases.httpTeam);
    url.replace(QLatin1String("{httpsecure}"), forcedHttps ? bases.httpsSecure : bases.httpSecure);
    url.replace(QLatin1String("{httpswww}"), bases.httpsWww);
    url.replace(QLatin1String("{httpsteam}"), bases.httpsTeam);
    url.replace(QLatin1String("{httpssecure}"), bases.httpsSecure);
    return url;
}

unsigned int CNetworkConfig::timeout()
{
    const unsigned int injected = timeoutOverride.load();
    return injected ? injected : normalTimeout;
}

void CNetworkConfig::setTimeout(unsigned int milliseconds)
{
    timeoutOverride.store(milliseconds);
}
