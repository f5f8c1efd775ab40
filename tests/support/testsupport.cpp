#include "testsupport.h"

#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <unistd.h>
#include "testpaths.h"

namespace TestSupport {
void storeSetting(const QString &key, const QVariant &value)
{
    CSettingsV2RW settings;
    settings.setValue(key, value);
}

QVariant storedSetting(const QString &key)
{
    CSettingsV2RO settings;
    return settings.value(key);
}

bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}


bool setUnwritable(const QString &path, bool unwritable)
{
    if (::geteuid() == 0)
        return runTool(QStringLiteral("chattr"), {unwritable ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    const QFileDevice::Permissions writeBits = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    const QFileDevice::Permissions now = QFile::permissions(path);
    return QFile::setPermissions(path, unwritable ? now & ~writeBits : now | writeBits);
}

QString configDir()
{
    QString dir = qEnvironmentVariable("ZIRKO_TEST_CONFIG");
    if (dir.isEmpty()) {
        static QTemporaryDir fallback;
        dir = fallback.path();
    }
    QDir().mkpath(dir);
    return dir;
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QStringList threadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

} // namespace TestSupport

namespace TestSupport {

namespace {

QString decodeKey(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QByteArray out;
    const QByteArray in = text.toLatin1();
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '%' && i + 2 < in.size()) {
            out.append(char(in.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else {
            out.append(in.at(i));
        }
    }
    return QString::fromUtf8(out);
}

QString decodeValue(const QString &text)
{
    QString value = text.trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out.append(c);
            continue;
        }
        const QChar e = value.at(++i);
        if (e == QLatin1Char('x')) {
            int code = 0;
            while (i + 1 < value.size() && isxdigit(value.at(i + 1).toLatin1()))
                code = code * 16 + QString(value.at(++i)).toInt(nullptr, 16);
            out.append(QChar(code));
        } else if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
            int code = e.digitValue();
            while (i + 1 < value.size() && value.at(i + 1) >= QLatin1Char('0') && value.at(i + 1) <= QLatin1Char('7'))
                code = code * 8 + value.at(++i).digitValue();
            out.append(QChar(code));
        } else {
            static const QString from = QStringLiteral("abfnrtv");
            static const char to[] = "\a\b\f\n\r\t\v";
            const int at = from.indexOf(e);
            out.append(at >= 0 ? QChar(QLatin1Char(to[at])) : e);
        }
    }
    return out;
}

} // namespace

QMap<QString, QString> readIniFile(const QString &fileName, int *sections, int *keyLines)
{
    QMap<QString, QString> values;
    int sectionCount = 0;
    int keyCount = 0;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QString group;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &raw : lines) {
            const QString line = QString::fromLatin1(raw).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                ++sectionCount;
                const QString name = line.mid(1, line.size() - 2);
                group = name == QLatin1String("General") ? QString()
                        : name.startsWith(QLatin1Char('%')) && name.mid(1) == QLatin1String("General")
                            ? QStringLiteral("General")
                            : decodeKey(name);
                continue;
            }
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            ++keyCount;
            const QString key = decodeKey(line.left(eq).trimmed());
            values.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key, decodeValue(line.mid(eq + 1)));
        }
    }
    if (sections)
        *sections = sectionCount;
    if (keyLines)
        *keyLines = keyCount;
    return values;
}

} // namespace TestSupport

void TestSupport::addSanitizerOptions(QProcess &process, const QString &options)
{
    QProcessEnvironment env = process.processEnvironment();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    const QString current = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), current.isEmpty() ? options : current + QLatin1Char(':') + options);
    process.setProcessEnvironment(env);
}

void TestSupport::preloadLibrary(QProcess &process, const QString &library)
{
    QProcessEnvironment env = process.processEnvironment();
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    QStringList preloaded = env.value(QStringLiteral("LD_PRELOAD")).split(QRegularExpression(QStringLiteral("[: ]")),
                                                                          Qt::SkipEmptyParts);
    preloaded.removeAll(library);
    preloaded.prepend(library);
    env.insert(QStringLiteral("LD_PRELOAD"), preloaded.join(QLatin1Char(':')));
    process.setProcessEnvironment(env);
    addSanitizerOptions(process, QStringLiteral("verify_asan_link_order=0"));
}

void TestSupport::runsUnderPtrace(QProcess &process)
{
    addSanitizerOptions(process, QStringLiteral("detect_leaks=0"));
}

quint16 TestSupport::startPeerScript(QProcess &process, const QString &script, const QStringList &arguments,
                                     QString *error)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setReadChannel(QProcess::StandardOutput);
    process.start(QStringLiteral("python3"), QStringList{TestPaths::supportDir() + QStringLiteral("/") + script} + arguments);
    if (!process.waitForStarted(60000) || !process.waitForReadyRead(60000)) {
        *error = script + QStringLiteral(" did not start: ") + QString::fromUtf8(process.readAllStandardError());
        return 0;
    }
    const QJsonObject line = QJsonDocument::fromJson(process.readLine()).object();
    const quint16 port = quint16(line.value(QStringLiteral("port")).toInt());
    if (port == 0)
        *error = script + QStringLiteral(" gave no port");
    return port;
}

void TestSupport::endPeerScript(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void TestSupport::stopProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QImage TestSupport::noiseImage(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}
