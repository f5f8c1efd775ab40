#include "czirko.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/trace.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QMutex>
#include <QScreen>
#include <QSettings>
#include <QTextStream>
#include <QUuid>
#include <QWidget>

#include <sys/utsname.h>

namespace {

QString sep()
{
    return QString(QDir::separator());
}

// Both release readers start from the top of the file; a device that cannot
// seek is opened anew.
bool rewind(QIODevice &file)
{
    if (file.isOpen() && file.seek(0))
        return true;
    file.close();
    return file.open(QIODevice::ReadOnly | QIODevice::Text);
}

const QString UserSettings = QStringLiteral("UserSettings");

QVariant userSetting(const QString &key)
{
    CSettingsV2RO settings;
    settings.beginGroup(UserSettings);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value;
}

} // namespace

QString CZirko::location(int kind)
{
    const QString root = QDir::homePath() + sep() + QStringLiteral(".zirko");
    switch (kind) {
    case ServiceLocation:
        return root;
    case RosterPixmapsLocation:
        return location(CacheLocation) + sep() + QStringLiteral("roster") + sep() + QStringLiteral("pixmaps");
    case CacheLocation:
        return root + sep() + QStringLiteral("cache");
    case SnapshotsCacheLocation:
        return location(CacheLocation) + sep() + QStringLiteral("snapshots");
    case TasksCacheLocation:
        return location(CacheLocation) + sep() + QStringLiteral("tasks");
    case ChatHistoryLocation: {
        const QString userId = CZirko::userId();
        if (userId.isEmpty())
            qWarning() << "CZirko: user id is empty!";
        else if (idForFileName(userId, "user id").isEmpty())
            return QString(); // never a path outside the history folder
        return root + sep() + QStringLiteral("chat_history") + sep() + userId;
    }
    case ChatLocation:
        return root + sep() + QStringLiteral("chat");
    case LogLocation:
    case LogsLocation:
        return root + sep() + QStringLiteral("log");
    case RecentScreensnapsLocation:
        return location(CacheLocation) + sep() + QStringLiteral("screensnaps");
    default:
        return QString();
    }
}

bool CZirko::makePath(const QString &path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    return dir.mkpath(QStringLiteral("."));
}

bool CZirko::makePrivatePath(const QString &path)
{
    if (!makePath(path))
        return false;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    return QFileInfo(path).permissions() == ownerOnly || QFile::setPermissions(path, ownerOnly);
}

bool CZirko::isSafeId(const QString &id)
{
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return id != QLatin1String(".") && id != QLatin1String("..") && allowed.match(id).hasMatch();
}

QString CZirko::idForFileName(const QString &id, const char *what)
{
    if (id.isEmpty() || isSafeId(id))
        return id;
    qWarning() << "CZirko:" << what << id << "is not usable as a file name, not used";
    return QString();
}

void CZirko::createLocations()
{
    struct Step
    {
        QString path;
        const char *warning;
    };
    // The root and the log folder hold the user's data and logs: user-only.
    const QString userId = idForFileName(CZirko::userId(), "user id");
    const Step steps[] = {
        {location(ServiceLocation), "CZirko: can't create service dir"},
        {location(RosterPixmapsLocation), "CZirko: can't create service cache dir"},
        {location(SnapshotsCacheLocation), "CZirko: can't create service snapshots cache dir"},
        {location(TasksCacheLocation), "CZirko: can't create service tasks cache dir"},
        {location(RecentScreensnapsLocation), "CZirko: can't create recent screensnaps location"},
        {location(LogsLocation), "CZirko: can't create logs location"},
        {location(ChatHistoryLocation), "CZirko: can't create jabber history dir"},
        {location(SnapshotsCacheLocation) + sep() + userId, "CZirko: can't create snapshots cache dir"},
    };
    const QStringList privateFolders{location(ServiceLocation), location(LogsLocation)};
    for (const Step &step : steps) {
        if (step.path.isEmpty())
            continue; // a user id that is no file name
        const bool made = privateFolders.contains(step.path) ? makePrivatePath(step.path) : makePath(step.path);
        if (!made)
            qWarning() << step.warning;
    }
}

void CZirko::checkConfig(const QString &path)
{
    QString olderFile = path;
    if (olderFile.isEmpty())
        olderFile = qEnvironmentVariable("HOME") + QStringLiteral("/config/Zirko/Zirko Team.conf");

    const QFileInfo info(olderFile);
    if (info.exists() && info.isFile()) {
        qDebug() << Z_FUNC << ": at [1.1]";
        QSettings older(info.absoluteFilePath(), QSettings::IniFormat);
        CSettingsV2RW settings;
        settings.import(older);
    } else {
        qDebug() << Z_FUNC << ": at [1.2]"
                 << " info.exists()==" << info.exists() << " info.isFile()==" << info.isFile();
    }

    // Made and stored here when absent or unreadable, the same way as later.
    qDebug() << Z_FUNC << ": at [2] guidStr==" << guid();
}

QString CZirko::userId()
{
    const QString received = userSetting(QStringLiteral("userId_received")).toString();
    return received.isEmpty() ? userSetting(QStringLiteral("userId")).toString() : received;
}

QString CZirko::normalizedGuid(const QString &stored)
{
    const QUuid uuid(stored);
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces);
}

QString CZirko::guid()
{
    const QString stored = userSetting(QStringLiteral("uid")).toString();
    const QString normal = normalizedGuid(stored);
    if (!normal.isEmpty())
        return normal; // a differently written id stays as stored
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qDebug() << Z_FUNC << ": new guid" << fresh << "stored was" << stored;
    CSettingsV2RW settings;
    settings.beginGroup(UserSettings);
    settings.setValue(QStringLiteral("uid"), fresh);
    settings.endGroup();
    return fresh;
}

QString CZirko::systemName()
{
    static QMutex mutex;
    static QString cached;
    QMutexLocker locker(&mutex);
    if (!cached.isEmpty())
        return cached;

    QString sysName;
    QString release;
    struct utsname names;
    if (uname(&names) == 0) {
        sysName = QString::fromLocal8Bit(names.sysname);
        release = QString::fromLocal8Bit(names.release);
    }

    const QString etc = QStringLiteral("/etc");
    bool fromEntries = false;
    const QString result = describeSystem(etc, sysName, release, &fromEntries);
    if (fromEntries)
        cached = result;
    return result;
}

QString CZirko::describeSystem(const QString &etcPath, const QString &sysName, const QString &release,
                               bool *fromEntries)
{
    const QStringList entries = QDir(etcPath).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                        QDir::Name | QDir::IgnoreCase);
    if (fromEntries)
        *fromEntries = !entries.isEmpty();
    if (entries.isEmpty()) {
        const QString result = sysName + QLatin1Char(' ') + release;
        qDebug() << Z_FUNC << ": return at [1] " << result;
        return result;
    }

    QString description, hier, base, version;
    int level = 0;
    static const char *const suffixes[] = {"-release", "_release", "_version", "-version"};

    for (const QString &name : entries) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        bool matched = false;
        for (const char *suffix : suffixes) {
            if (name.endsWith(QLatin1String(suffix))) {
                matched = true;
                break;
            }
        }
        if (!matched)
            continue;

        const QString basePart = name.left(name.size() - 8);
        if (!basePart.isEmpty())
            qDebug() << Z_FUNC << ": at [2] base_part=" << basePart;

        QFile file(etcPath + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;

        if (basePart == QLatin1String("redhat")) {
            if (level != 0)
                continue;
            base = basePart;
            level = 1;
        } else if (basePart == QLatin1String("fedora")) {
            hier = basePart;
            level = 2;
            version = readReleaseWords(file, QStringLiteral("Fedora Core release"), 3);
            if (!version.isEmpty())
                hier = QStringLiteral("Fedora Core");
            else
                version = readReleaseWords(file, QStringLiteral("Fedora release"), 2);
        } else if (basePart == QLatin1String("centos")) {
            hier = basePart;
            level = 2;
            version = readReleaseWords(file, QStringLiteral("CentOS release"), 2);
        } else if (basePart == QLatin1String("mandriva")) {
            hier = basePart;
            level = 2;
            version = readReleaseWords(file, QStringLiteral("Mandriva Linux release"), 3);
        } else if (basePart == QLatin1String("SuSE")) {
            hier = basePart;
            level = 2;
            version = readReleaseWords(file, QStringLiteral("SUSE LINUX"), 2);
        } else if (basePart == QLatin1String("debian")) {
            if (level != 0)
                continue;
            base = basePart;
            level = 1;
            version = readReleaseWords(file, QString(), 0);
        } else if (basePart == QLatin1String("gentoo")) {
            if (level != 0)
                continue;
            hier = basePart;
            level = 1;
            version = readReleaseWords(file, QStringLiteral("Gentoo Base System"), 4);
        } else if (basePart == QLatin1String("ubuntu")) {
            hier = basePart;
            level = 2;
        } else if (basePart == QLatin1String("lsb")) {
            if (description.isEmpty())
                description = readReleaseValue(file, QStringLiteral("DISTRIB_DESCRIPTION"), '"');
            if (level == 0 || level == 1) {
                hier = QStringLiteral("mint");
                version = readReleaseValue(file, QStringLiteral("DISTRIB_RELEASE"), '=');
                level = 2;
            }
        } else if (basePart == QLatin1String("os")) {
            if (level != 0 && level != 1)
                continue;
            description = readReleaseValue(file, QStringLiteral("PRETTY_NAME"), '"');
            hier = readReleaseValue(file, QStringLiteral("ID"), '=');
            version = readReleaseValue(file, QStringLiteral("VERSION_ID"), '=');
            level = 2;
        }
    }

    qDebug() << Z_FUNC << ": at [3] " << " hier=" << hier << " base=" << base
             << " description=" << description << " sysname=" << sysName;

    if (description.startsWith(QLatin1String("Linux ")))
        description.remove(0, 6);
    if (hier.isEmpty() && !base.isEmpty())
        hier = base;
    if (!hier.isEmpty())
        hier[0] = hier.at(0).toUpper();

    if (description.isEmpty()) {
        if (!hier.isEmpty()) {
            description = hier;
            if (!version.isEmpty())
                description += QLatin1Char(' ') + version;
        } else if (sysName == QLatin1String("Linux")) {
            description = QStringLiteral("unknown");
        }
    }
    qDebug() << Z_FUNC << ": at [4] " << " hier=" << hier << " base=" << base
             << " description=" << description << " sysname=" << sysName;

    QString result = sysName;
    if (!description.isEmpty()) {
        if (!result.isEmpty())
            result += QLatin1Char(' ');
        result += description;
    }
    if (!release.isEmpty())
        result += QStringLiteral(" (") + release + QLatin1Char(')');
    if (!result.isEmpty())
        result += QLatin1Char(' ') + architecture();

    qDebug() << Z_FUNC << ": at [5]" << " hier=" << hier << " base=" << base
             << " description=" << description << " sysname=" << sysName;
    qDebug() << Z_FUNC << ": return at [6] result=" << result;
    return result;
}

QString CZirko::readReleaseValue(QIODevice &file, const QString &key, char delimiter)
{
    if (!rewind(file))
        return QString();
    QTextStream stream(&file);
    const QChar delim = QLatin1Char(delimiter);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const int keyAt = line.indexOf(key);
        if (keyAt < 0)
            continue;
        const int start = line.indexOf(delim, keyAt + key.size());
        if (start < 0)
            continue;
        const int end = line.indexOf(delim, start + 1);
        return end < 0 ? line.mid(start + 1) : line.mid(start + 1, end - start - 1);
    }
    return QString();
}

QString CZirko::readReleaseWords(QIODevice &file, const QString &key, int index)
{
    if (!rewind(file))
        return QString();
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (!line.contains(key))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return index >= 0 && index < words.size() ? words.at(index) : QString();
    }
    return QString();
}

QString CZirko::computerName()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("Connection"));
    const QString name = settings.value(QStringLiteral("computerName")).toString();
    settings.endGroup();
    settings.endGroup();
    return name.isEmpty() ? QHostInfo::localHostName() : name;
}

int CZirko::dataStreamVersion()
{
    return 11;
}

QString CZirko::architecture()
{
    return QStringLiteral("x86_64");
}

QStringList CZirko::supportedImageFormats()
{
    return {QStringLiteral("png"), QStringLiteral("jpeg")};
}

QString CZirko::memoText(const QString &memo)
{
    return memo.isEmpty() ? QCoreApplication::translate("CZirko", "<no memo>") : memo;
}

QString CZirko::passwordMask(const QString &text)
{
    return QString(text.size(), QLatin1Char('*'));
}

QString CZirko::dateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

double CZirko::percent(double part, double whole)
{
    return part / whole * 100;
}

int CZirko::threadStopTimeout()
{
    return 5000;
}

QStringList CZirko::hexDumpLines(const unsigned char *data, int size, int tag)
{
    QStringList lines;
    for (int offset = 0; offset < size; offset += 16) {
        QString line = tag < 0 ? QString::asprintf("%06X ", offset)
                               : QString::asprintf("( %d ) %06X ", tag, offset);
        const int count = qMin(16, size - offset);
        for (int i = 0; i < 16; ++i)
            line += i < count ? QString::asprintf("%02X ", data[offset + i]) : QStringLiteral("   ");
        line += QLatin1Char('*');
        for (int i = 0; i < 16; ++i) {
            if (i >= count) {
                line += QLatin1Char(' ');
                continue;
            }
            const unsigned char c = data[offset + i];
            line += (c >= 32 && c <= 126) ? QLatin1Char(char(c)) : QLatin1Char('.');
        }
        line += QLatin1Char('*');
        lines << line;
    }
    return lines;
}

void CZirko::hexDump(const unsigned char *data, int size, int tag)
{
    const QStringList lines = hexDumpLines(data, size, tag);
    for (const QString &line : lines)
        qDebug().noquote() << line;
}

QStringList CZirko::splitLines(const QByteArray &data)
{
    QStringList lines;
    int position = 0;
    for (;;) {
        const int end = data.indexOf("\r\n", position);
        if (end < 0 || end == position)
            break;
        lines << QString::fromUtf8(data.mid(position, end - position));
        position = end + 2;
    }
    return lines;
}

void CZirko::centerInParent(QWidget *reference, QWidget *widget)
{
    if (!reference || !widget)
        return;
    widget->move(reference->rect().center() - widget->rect().center());
}

void CZirko::centerOnCursorScreen(QWidget *widget)
{
    if (!widget)
        return;
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    widget->move(screen->geometry().center() - widget->rect().center());
}
