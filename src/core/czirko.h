#ifndef CZIRKO_H
#define CZIRKO_H

#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;
class QWidget;

// Static helpers used all over the program: the storage folders under the
// home folder (made once at start-up), the start-up configuration check
// (import of an earlier version's settings, the installation GUID), the
// operating-system description sent with several requests, and small
// formatters and window-placement helpers. Every function may run on any
// thread except the window helpers.
class CZirko
{
public:
    // Storage kinds understood by location().
    enum Location {
        ServiceLocation = 0,
        RosterPixmapsLocation = 1,
        CacheLocation = 2,
        SnapshotsCacheLocation = 3,
        TasksCacheLocation = 4,
        ChatHistoryLocation = 5,
        ChatLocation = 6,
        LogLocation = 7,
        LogsLocation = 8,
        RecentScreensnapsLocation = 9
    };

    static QString location(int kind);
    // Makes the storage folders; the root and the log folder are user-only.
    static void createLocations();
    static bool makePath(const QString &path);
    // Makes the folder (and missing parents) and gives it mode 0700.
    static bool makePrivatePath(const QString &path);

    // Whether an id from the server or the user may become a file or folder
    // name: letters, digits, '-', '_' and '.' only, never "." or "..".
    static bool isSafeId(const QString &id);
    // The id when it is safe; otherwise a warning naming what (for example
    // "user id") and an empty string. An empty id gives an empty string.
    static QString idForFileName(const QString &id, const char *what);
    static void checkConfig(const QString &path);

    // The signed-in user's id as stored (group "UserSettings"): the id the
    // server returned, else the stored "userId". The per-user folders, the
    // session id and the tasks of an answer are keyed on it.
    static QString userId();
    // The installation id (a UUID without braces), made and stored on first use.
    static QString guid();
    // The normal form of a stored installation id; empty when it is none.
    static QString normalizedGuid(const QString &stored);

    static QString systemName();
    // The description as systemName() builds it, from the release files of
    // the folder etcPath and the given kernel name and release; not cached.
    // fromEntries tells whether the folder listed any entry (the one listing
    // the result was built from).
    static QString describeSystem(const QString &etcPath, const QString &sysName,
                                  const QString &release, bool *fromEntries = nullptr);
    static QString readReleaseValue(QIODevice &file, const QString &key, char delimiter);
    static QString readReleaseWords(QIODevice &file, const QString &key, int index);

    static QString computerName();
    static int dataStreamVersion();
    static QString architecture();
    static QStringList supportedImageFormats();
    static QString memoText(const QString &memo);
    static QString passwordMask(const QString &text);
    static QString dateTimeText(const QDateTime &dateTime);
    static double percent(double part, double whole);
    static int threadStopTimeout();
    static void hexDump(const unsigned char *data, int size, int tag = -1);
    static QStringList hexDumpLines(const unsigned char *data, int size, int tag = -1);
    static QStringList splitLines(const QByteArray &data);

    static void centerInParent(QWidget *reference, QWidget *widget);
    static void centerOnCursorScreen(QWidget *widget);

private:
    CZirko() = delete;
};

#endif // CZIRKO_H
