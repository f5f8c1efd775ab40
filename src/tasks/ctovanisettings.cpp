#include "ctovanisettings.h"
#include "ctovanisettings_p.h"

#include "core/cpassword.h"
#include "tasks/cpreviousmemosmodel.h"
#include "core/csettingsv2rw.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "core/trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char MemosKey[] = "NPrevMemos";
const int FieldsPerMemo = 4;

QString readTextLine(QFile &file)
{
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

QString decoded(const QString &field)
{
    return QString::fromUtf8(QByteArray::fromBase64(field.toLatin1()));
}

// Older reminder intervals were menu indexes; these are milliseconds.
int remindSuspInterval(int index)
{
    switch (index) {
    case 1: return 300000;
    case 2: return 600000;
    case 3: return 900000;
    case 4: return 1800000;
    default: return 120000;
    }
}

int remindMemoInterval(int index)
{
    switch (index) {
    case 1: return 1800000;
    case 2: return 3600000;
    case 3: return 7200000;
    default: return 900000;
    }
}

int idleInterval(int index)
{
    return remindMemoInterval(index);
}

int reminderType(int value)
{
    return value == 1 ? 0 : value == 2 ? 1 : 2;
}

} // namespace

CTovaniSettingsPrivate::CTovaniSettingsPrivate(CTovaniSettings *q)
    : q_ptr(q)
{
}

QPair<QString, QVariant> CTovaniSettingsPrivate::parseLine(const QString &line) const
{
    const int at = line.indexOf(QLatin1Char('='));
    if (at < 0) {
        qDebug() << Z_FUNC << ": can't parse '=' char";
        return qMakePair(QString(), QVariant());
    }
    return qMakePair(line.left(at), QVariant(line.mid(at + 1)));
}

void CTovaniSettingsPrivate::readFile()
{
    values.clear();
    memos.clear();
    memosPosition = -1;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;

    while (!file.atEnd()) {
        const qint64 lineStart = file.pos();
        const auto pair = parseLine(readTextLine(file));
        if (pair.first.isEmpty())
            continue;
        values.insert(pair.first, pair.second);
        if (pair.first == QLatin1String(MemosKey))
            memosPosition = lineStart;
    }

    const bool seeked = memosPosition >= 0 && file.seek(memosPosition);
    qDebug() << Z_FUNC << ": seek: " << seeked;
    if (!seeked)
        return;
    const auto countLine = parseLine(readTextLine(file));
    if (countLine.first != QLatin1String(MemosKey))
        return;

    bool isNumber = false;
    const int count = countLine.second.toString().toInt(&isNumber);
    qDebug() << Z_FUNC << ": read count of previous memos == " << isNumber;
    qDebug() << Z_FUNC << ": count == " << count;

    readMemos(count, parseLine(readTextLine(file)).second.toString());
    storeMemos();
}

void CTovaniSettingsPrivate::readMemos(int count, const QString &memoLine)
{
    const QStringList fields = memoLine.split(QLatin1Char(','));
    for (const QString &field : fields)
        qDebug() << Z_FUNC << ": field " << field << decoded(field);

    // Each memo takes four fields in turn: <V1> and the time, the task id,
    // the third text, the memo text. The count is the file's word: memos past
    // the fields present would all be empty, so it is bounded by them.
    const int present = (fields.size() + FieldsPerMemo - 1) / FieldsPerMemo;
    if (count > present)
        qDebug() << Z_FUNC << ": count" << count << "bounded by the" << present << "memos present";
    count = qMin(count, present);
    for (int i = 0; i < count; ++i) {
        const int first = i * FieldsPerMemo;
        auto field = [&fields, first](int n) {
            return first + n < fields.size() ? fields.at(first + n) : QString();
        };
        QString stamp = field(0);
        stamp.remove(QStringLiteral("<V1>"));
        const qint64 seconds = decoded(stamp).toLongLong();
        qDebug() << "value == " << field(0);
        qDebug() << "timestamp == " << seconds;
        const CMemo memo(seconds, decoded(field(3)), decoded(field(2)), decoded(field(1)));
        if (!memo.isNull()) {
            memos.append(memo);
            qDebug() << memo;
        }
    }
}

void CTovaniSettingsPrivate::storeMemos()
{
    CPreviousMemosModel model;
    model.clear();
    for (const CMemo &memo : qAsConst(memos))
        model.appendMemo(memo.memo(), memo.taskId(), memo.time());
    model.sync();
}

CTovaniSettings::CTovaniSettings(const QString &fileName)
    : d_ptr(new CTovaniSettingsPrivate(this))
{
    Q_D(CTovaniSettings);
    qDebug() << Z_FUNC << ": fileName == " << fileName;
    if (QFileInfo::exists(fileName)) {
        d->fileName = fileName;
        d->readFile();
    } else {
        qDebug() << "CTovaniSettings: file name is not exists";
    }
}

CTovaniSettings::~CTovaniSettings() = default;

QString CTovaniSettings::configPath()
{
    return CZirko::location(CZirko::ServiceLocation) + QDir::separator() + QStringLiteral("config");
}

QVariant CTovaniSettings::value(const QString &key) const
{
    Q_D(const CTovaniSettings);
    return d->values.value(key);
}

QList<CMemo> CTovaniSettings::memos() const
{
    Q_D(const CTovaniSettings);
    return d->memos;
}

bool CTovaniSettings::importTovaniConfig()
{
    Q_D(CTovaniSettings);
    qDebug() << Z_FUNC << ": values is empty == " << d->values.isEmpty();
    if (d->values.isEmpty())
        return false;

    auto text = [this](const char *key) { return value(QLatin1String(key)).toString(); };
    auto number = [this](const char *key) { return value(QLatin1String(key)).toString().toInt(); };

    CSettingsV2RW settings;

    const QString password = CPassword(text("Password")).decrypted(CPassword::Tovani);
    const QString user = text("User");
    const QString company = text("Company");
    const QString uid = text("Uid");
    qDebug() << Z_FUNC << ": password == " << CZirko::passwordMask(password);
    qDebug() << Z_FUNC << ": user name == " << user;
    qDebug() << Z_FUNC << ": company == " << company;
    qDebug() << Z_FUNC << ": uid == " << uid;

    settings.beginGroup(QStringLiteral("Jabber"));
    settings.setValue(QStringLiteral("server"), text("JabberHost"));
    settings.setValue(QStringLiteral("port"), number("JabberPort"));
    settings.setValue(QStringLiteral("priority"), number("JabberResPrio"));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("LoginDialog"));
    settings.setValue(QStringLiteral("savePassword"), number("AskPassword") == 0);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("Snapshots"));
    const int showTime = number("NotifShowTime");
    if (showTime < 1) {
        settings.setValue(QStringLiteral("enableSnapshotNotification"), false);
    } else {
        settings.setValue(QStringLiteral("notificationVisibleTime"), showTime);
        settings.setValue(QStringLiteral("enableSnapshotNotification"), true);
    }
    settings.setValue(QStringLiteral("imageQuality"), number("JpegQuality"));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("Native"));
    if (number("UseXKB4Mouse") != 0)
        settings.setValue(QStringLiteral("mouseGrabber"), QStringLiteral("Poll"));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("TimeTracking"));
    settings.setValue(QStringLiteral("stopWhileComputerIsLockedOrScreensaverIsOn"), number("SuspOnLock") != 0);
    settings.setValue(QStringLiteral("timeTrackerIsOffReminderType"), reminderType(number("RemindSuspByTimer")));
    settings.setValue(QStringLiteral("timeTrackerIsOffRemindInterval"), remindSuspInterval(number("RemindSuspTime")));
    settings.setValue(QStringLiteral("memoChangeReminderType"), reminderType(number("RemindMemoByTimer")));
    settings.setValue(QStringLiteral("memoChangeReminderInterval"), remindMemoInterval(number("RemindMemoTime")));
    settings.setValue(QStringLiteral("clearMemoWhenIdleFor"), number("ClearMemOnIdle") != 0);
    settings.setValue(QStringLiteral("clearMemoWhenIdleInterval"), idleInterval(number("ClearMemOnIdleTimeri")));
    settings.setValue(QStringLiteral("askForNewMemoWhenIdleFor"), number("AskMemoIdle") != 0);
    settings.setValue(QStringLiteral("askForNewMemoWhenIdleInterval"), idleInterval(number("AskMemoIdleTimeri")));
    settings.setValue(QStringLiteral("suspendMemoWhenIdle"), number("SuspMemOnIdle") != 0);
    const int keep = number("NPrevMemos");
    settings.setValue(QStringLiteral("keepPreviousMemosCount"), keep < 1 ? -keep : keep);
    settings.setValue(QStringLiteral("keepPreviousMemos"), keep >= 1);
    const int days = number("PrevMemExpDays");
    settings.setValue(QStringLiteral("previousMemosExpiresDaysCount"), days < 1 ? -days : days);
    settings.setValue(QStringLiteral("previousMemosExpires"), days >= 1);
    settings.setValue(QStringLiteral("keyEnterActionInMemoDialog"),
                      number("PrEnMemClose") != 0 ? QStringLiteral("confirms_dialog") : QStringLiteral("add_new_line"));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("UserSettings"));
    settings.setValue(QStringLiteral("userName"), user);
    settings.setValue(QStringLiteral("uid"), uid);
    settings.endGroup();
    CUserData::savePassword(password);
    return true;
}
