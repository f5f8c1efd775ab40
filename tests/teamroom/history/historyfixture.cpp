#include "historyfixture.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "core/configv2.h"
#include "account/cuserdata.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "support/testsupport.h"

#include <time.h>
#include "testpaths.h"

void HistoryFixture::setUp(const QString &settingsFile)
{
    qputenv("TZ", "UTC");
    tzset();
    registerMetaTypes();
    const QString config = TestSupport::configDir();
    if (!settingsFile.isEmpty()) {
        QFile::remove(config + QStringLiteral("/KVX.conf"));
        if (!QFile::copy(settingsFile, config + QStringLiteral("/KVX.conf")))
            qFatal("can't copy %s", qPrintable(settingsFile));
    }
    ConfigV2::set_path2files(config);
    CUserData::setUserIdReceived(QStringLiteral("me"));
    CUserData::setUserName(QStringLiteral("Bo"));
    CZirko::createLocations();
}

QByteArray HistoryFixture::record(quint32 time, QChar direction, const QString &message, const QString &userName,
                                  bool withName, QChar first, QChar second)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_5);
    out << time << first << direction << second << message;
    if (withName)
        out << userName;
    return bytes;
}

QByteArray HistoryFixture::nameless(quint32 time, QChar direction, const QString &message)
{
    return record(time, direction, message, QString(), false);
}

QString HistoryFixture::historyRoot()
{
    return CZirko::location(CZirko::ChatHistoryLocation);
}

void HistoryFixture::emptyHistory()
{
    QDir(historyRoot()).removeRecursively();
    QDir().mkpath(historyRoot());
}

QString HistoryFixture::partnerFolder(const QString &jid)
{
    const QString folder = historyRoot() + QLatin1Char('/') + jid;
    QDir().mkpath(folder);
    return folder;
}

QString HistoryFixture::writeFile(const QString &path, const QByteArray &bytes, const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
    file.flush(); // before the time is set: the write would move it again
    if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
        qFatal("can't set the time of %s", qPrintable(path));
    return path;
}

QByteArray HistoryFixture::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList HistoryFixture::filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

QList<QJsonObject> HistoryFixture::readWithPython(const QStringList &files, QString *error)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{TestPaths::testData() + QStringLiteral("/read_history.py")} + files);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QStringLiteral("reader exit %1: %2").arg(python.exitCode()).arg(QString::fromUtf8(python.readAllStandardError()));
        return {};
    }
    QList<QJsonObject> records;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            records << QJsonDocument::fromJson(line).object();
    }
    return records;
}
