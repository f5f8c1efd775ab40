#ifndef CZIRKOSERVICE_H
#define CZIRKOSERVICE_H

#include <QDate>
#include <QImage>
#include <QString>
#include <QUrl>

// Stateless helpers shared by the windows: the marketplace's web pages opened
// in the desktop's browser with ids and dates filled in, the line-break marks
// of one-line texts, and the cache of team members' portraits. Ids are
// percent-encoded where they enter a URL; only http, https, ftp and mailto
// links ever reach the desktop's handler.
class CZirkoService
{
public:
    // Hands url to the desktop's handler; empty URLs and other schemes are
    // refused with a log line. Returns whether it was handed on.
    static bool openUrl(const QUrl &url);
    static bool isOpenableScheme(const QUrl &url);

    static void openWorkDiary(const QString &companyId, const QString &userId);
    static void openTimeAnalysis(const QString &companyId, const QString &userId);
    static void openTimelogs();
    static void openReports();
    static void openMessageCenter();
    static void openProfile();
    static void openAssignedTask(const QString &companyId, const QString &taskCode);
    static void openOpenTasks(const QString &team, const QString &uid);
    static void openScreensnaps(const QString &userId, const QString &companyId);

    // The URLs the operations above open (today: the local date to count from).
    static QString workDiaryUrl(const QString &companyId, const QString &userId);
    static QString timeAnalysisUrl(const QString &companyId, const QString &userId, const QDate &today);
    static QString assignedTaskUrl(const QString &companyId, const QString &taskCode);
    static QString openTasksUrl(const QString &team, const QString &uid);
    static QString screensnapsUrl(const QString &userId, const QString &companyId);

    // U+000D <-> U+2590 and U+000A <-> U+258C.
    static QString escapeLineBreaks(const QString &text);
    static QString unescapeLineBreaks(const QString &text);

    static QString portraitCacheExt();
    static int portraitCacheQuality();
    // The largest size a portrait is shown at (the roster's rows).
    static QSize portraitSize();
    static bool savePortrait(const QImage &image, const QString &id);
    // The cached portrait, read within the bounds of pictures from outside
    // (CPictureReader) and kept at portraitSize(); null when there is none
    // or it is refused (with a log line).
    static QImage loadPortrait(const QString &id);
    // Whether an id from outside may become a file name: letters, digits and
    // "._@+-", at most 128 characters, never "." or "..".
    static bool isSafeFileId(const QString &id);

private:
    CZirkoService() = delete;
    static QString portraitPath(const QString &id);
};

#endif // CZIRKOSERVICE_H
