#include "czirkoservice.h"

#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "network/cnetworkconfig.h"
#include "shared/cpicturereader.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QImageWriter>

namespace {

const QChar kCarriageReturnMark(0x2590);
const QChar kLineFeedMark(0x258C);

// An id as one query value or path segment: nothing in it can end the
// segment, start another parameter or look like a placeholder.
QString encoded(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// "month/day/year" of the last day of the month, without leading zeros.
QString lastDayText(int year, int month)
{
    const QDate first(year, month, 1);
    return QStringLiteral("%1/%2/%3").arg(month).arg(first.daysInMonth()).arg(year);
}

QVariant zirkoSetting(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    return settings.value(key);
}

} // namespace

bool CZirkoService::isOpenableScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("ftp") || scheme == QLatin1String("mailto");
}

bool CZirkoService::openUrl(const QUrl &url)
{
    if (url.isEmpty()) {
        qDebug() << "CZirkoService: url is empty";
        return false;
    }
    // Links come from chats, servers and activity records: only web and mail
    // addresses may start a program, never a local file or a script.
    if (!url.isValid() || !isOpenableScheme(url)) {
        qWarning() << "CZirkoService: refused to open a link with scheme" << url.scheme()
                   << "valid =" << url.isValid();
        return false;
    }
    qDebug() << Z_FUNC << ": at [1]" << "scheme =" << url.scheme() << "host =" << url.host();
    QDesktopServices::openUrl(url);
    return true;
}

QString CZirkoService::workDiaryUrl(const QString &companyId, const QString &userId)
{
    if (userId.isEmpty())
        qWarning() << "CZirkoService: user id is empty";
    if (companyId.isEmpty())
        qWarning() << "CZirkoService: company id is empty";
    QString url = CNetworkConfig::path(CNetworkConfig::WorkDiaryPath);
    if (!companyId.isEmpty() && !userId.isEmpty())
        url += QLatin1Char('/') + encoded(companyId) + QLatin1Char('/') + encoded(userId);
    return url;
}

void CZirkoService::openWorkDiary(const QString &companyId, const QString &userId)
{
    openUrl(QUrl(workDiaryUrl(companyId, userId)));
}

QString CZirkoService::timeAnalysisUrl(const QString &companyId, const QString &userId, const QDate &today)
{
    if (companyId.isEmpty())
        qWarning() << "CZirkoService: company id is empty";
    if (userId.isEmpty())
        qWarning() << "CZirkoService: user id is empty";
    QString url = CNetworkConfig::path(CNetworkConfig::TimeAnalizePath)
        + QStringLiteral("?company_id={companyId}&type=Chart&range=custom&user_id={userId}"
                         "&action=choose_custom_range&vs_users=&actually=1"
                         "&start_date={startDate}&end_date={endDate}");
    url.replace(QLatin1String("{companyId}"), encoded(companyId));
    url.replace(QLatin1String("{userId}"), encoded(userId));

    int startMonth = today.month() - 1;
    int startYear = today.year();
    if (startMonth == 0) {
        startMonth = 12;
        --startYear;
    }
    url.replace(QLatin1String("{startDate}"), lastDayText(startYear, startMonth));
    url.replace(QLatin1String("{endDate}"), lastDayText(today.year(), today.month()));
    return url;
}

void CZirkoService::openTimeAnalysis(const QString &companyId, const QString &userId)
{
    openUrl(QUrl(timeAnalysisUrl(companyId, userId, QDate::currentDate())));
}

void CZirkoService::openTimelogs()
{
    openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::TimeLogsPath)));
}

void CZirkoService::openReports()
{
    openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::ReportsPath)));
}

void CZirkoService::openMessageCenter()
{
    openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::MessageCenterPath)));
}

void CZirkoService::openProfile()
{
    openUrl(QUrl(CNetworkConfig::path(CNetworkConfig::ProfilePath)));
}

QString CZirkoService::assignedTaskUrl(const QString &companyId, const QString &taskCode)
{
    QString url = CNetworkConfig::path(CNetworkConfig::AssignedTaskPath)
        + QStringLiteral("?cny={companyId}&id={taskCode}");
    url.replace(QLatin1String("{companyId}"), encoded(companyId));
    url.replace(QLatin1String("{taskCode}"), encoded(taskCode));
    return url;
}

void CZirkoService::openAssignedTask(const QString &companyId, const QString &taskCode)
{
    openUrl(QUrl(assignedTaskUrl(companyId, taskCode)));
}

QString CZirkoService::openTasksUrl(const QString &team, const QString &uid)
{
    QString url = CNetworkConfig::path(CNetworkConfig::OpenTasksPath);
    url.replace(QLatin1String("{uid}"), encoded(uid));
    url.replace(QLatin1String("{team}"), encoded(team));
    return url;
}

void CZirkoService::openOpenTasks(const QString &team, const QString &uid)
{
    openUrl(QUrl(openTasksUrl(team, uid)));
}

QString CZirkoService::screensnapsUrl(const QString &userId, const QString &companyId)
{
    // Both at once, so that a "%2" inside the first value is never filled.
    return CNetworkConfig::path(CNetworkConfig::ScreensnapsPath)
        + QStringLiteral("?user_id=%1&company_id=%2").arg(encoded(userId), encoded(companyId));
}

void CZirkoService::openScreensnaps(const QString &userId, const QString &companyId)
{
    openUrl(QUrl(screensnapsUrl(userId, companyId)));
}

QString CZirkoService::escapeLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(QChar(0x0D), kCarriageReturnMark);
    result.replace(QChar(0x0A), kLineFeedMark);
    return result;
}

QString CZirkoService::unescapeLineBreaks(const QString &text)
{
    QString result = text;
    result.replace(kCarriageReturnMark, QChar(0x0D));
    result.replace(kLineFeedMark, QChar(0x0A));
    return result;
}

QString CZirkoService::portraitCacheExt()
{
    return zirkoSetting(QStringLiteral("portraitCacheExt")).toString();
}

int CZirkoService::portraitCacheQuality()
{
    return zirkoSetting(QStringLiteral("portraitCacheQuality")).toInt();
}

QSize CZirkoService::portraitSize()
{
    return QSize(43, 43);
}

bool CZirkoService::isSafeFileId(const QString &id)
{
    if (id.isEmpty() || id.size() > 128 || id == QLatin1String(".") || id == QLatin1String(".."))
        return false;
    for (const QChar c : id) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '.' || u == '_' || u == '@' || u == '+' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString CZirkoService::portraitPath(const QString &id)
{
    return CZirko::location(CZirko::RosterPixmapsLocation) + QDir::separator() + id + QLatin1Char('.')
        + portraitCacheExt();
}

bool CZirkoService::savePortrait(const QImage &image, const QString &id)
{
    if (image.isNull())
        return false;
    if (!isSafeFileId(id)) {
        qWarning() << "CZirkoService: refused portrait id" << id;
        return false;
    }
    const QString folder = CZirko::location(CZirko::RosterPixmapsLocation);
    if (!CZirko::makePath(folder)) {
        qWarning() << "CZirkoService: can't create portrait cache dir";
        return false;
    }
    // Written aside and renamed: a failed write keeps the earlier portrait.
    QSaveFile file(portraitPath(id));
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "CZirkoService: can't open portrait file" << file.fileName() << file.errorString();
        return false;
    }
    QImageWriter writer(&file, portraitCacheExt().toLatin1());
    writer.setQuality(portraitCacheQuality());
    const bool ok = writer.write(image) && file.commit();
    if (!ok)
        qWarning() << "CZirkoService: can't write portrait" << id << writer.errorString();
    return ok;
}

QImage CZirkoService::loadPortrait(const QString &id)
{
    if (!isSafeFileId(id)) {
        qWarning() << "CZirkoService: refused portrait id" << id;
        return QImage();
    }
    const QString path = portraitPath(id);
    // Most members have no stored portrait: a reader on a missing file only warns.
    if (!QFileInfo::exists(path))
        return QImage();
    PictureBounds bounds;
    // Only the configured format counts; a file of another kind stays unread.
    bounds.format = portraitCacheExt().toLatin1();
    bounds.shown = portraitSize();
    QString refusal;
    const QImage portrait = CPictureReader::readFile(path, &refusal, bounds);
    if (portrait.isNull())
        qWarning().noquote() << "CZirkoService: cached portrait" << path << "refused:" << refusal;
    return portrait;
}
