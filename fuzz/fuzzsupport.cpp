#include "fuzzsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"

namespace {

QTemporaryDir *g_scratch = nullptr;

void quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
        abort();
    }
}

// Puts the flag right after the program's name, so that the same flag on
// the command line comes later and wins.
void addFlag(int *argc, char ***argv, const QByteArray &flag)
{
    static std::vector<char *> args;
    static QByteArray kept;
    kept = flag;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, kept.data());
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

} // namespace

void FuzzSupport::init(int *argc, char ***argv, int mallocLimitMb)
{
    // Before the application object, which keeps argc and argv.
    if (mallocLimitMb > 0)
        addFlag(argc, argv, "-malloc_limit_mb=" + QByteArray::number(mallocLimitMb));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_scratch = new QTemporaryDir;
    qputenv("HOME", QFile::encodeName(g_scratch->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_scratch->path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_scratch->path() + "/.local/share"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_scratch->path() + "/.cache"));
    if (!qEnvironmentVariableIsSet("ZIRKO_FUZZ_LOG"))
        qInstallMessageHandler(quiet);
    // Widgets (the message view) need the widget application; it lives for
    // the run.
    new QApplication(*argc, *argv);
    registerMetaTypes();
    ConfigV2::set_path2files(g_scratch->path() + "/config");
}

void FuzzSupport::initWithUser(int *argc, char ***argv)
{
    init(argc, argv);
    CUserData::setUserIdReceived(QStringLiteral("fuzz"));
    CZirko::createLocations();
}

QString FuzzSupport::scratch()
{
    return g_scratch->path();
}

QString FuzzSupport::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = g_scratch->path() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

QString FuzzSupport::emptyFolder(const QString &name)
{
    const QString path = g_scratch->path() + QLatin1Char('/') + name;
    QDir dir(path);
    if (dir.exists())
        dir.removeRecursively();
    QDir().mkpath(path);
    return path;
}
