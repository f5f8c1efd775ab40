#ifndef CNETWORKCONFIG_H
#define CNETWORKCONFIG_H

#include <QString>

// Where the web API and the marketplace's pages are: a path type becomes a URL
// by filling its template (group "ZirkoServerTemplates") with the base
// addresses of the server chosen in group "Zirko" (production, staging or a
// numbered development server; plain HTTP is upgraded while "forcedHttps" is
// on). Also holds the network time-out. Everything is static and read afresh
// from the settings on every call.
class CNetworkConfig
{
public:
    enum PathType : int {
        WorkDiaryPath = 0,
        TimeAnalizePath,
        SessionIdPath,
        TaskListPath,
        TimeLogsPath,
        ReportsPath,
        MessageCenterPath,
        ProfilePath,
        AssignedTaskPath,
        TeamRoomsPath,
        LoginPath,
        SnapshotPath,
        ScreenSnapPath,
        ClientLoginPath,
        ClientLogoutPath,
        ShortUrlPath,
        PingPath,
        NTPserverPath,
        ScriptsPath,
        TicketPath,
        TicketLoginPath,
        TicketMessageCenterPath,
        ScreensnapsPath,
        HelpPath,
        DownloadsPath,
        OpenTasksPath,
        UnknownPath
    };

    // The URL of the path type; empty for UnknownPath and numbers outside the list.
    static QString path(PathType type);
    // The settings key of the type's template; empty when it has none.
    static QString templateKey(PathType type);

    // Milliseconds a request or a chat connection may take: 180000.
    static unsigned int timeout();
    // Tests shorten the time-out; 0 restores the normal one.
    static void setTimeout(unsigned int milliseconds);
};

#endif // CNETWORKCONFIG_H
