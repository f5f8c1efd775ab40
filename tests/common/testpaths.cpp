#include "testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {
struct Paths
{
    QString program;  // folder of the running program
    QString binary;
    QString source;
};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "TestPaths: %s\n", qPrintable(why));
    std::abort();
}

// The checkout the build tree was configured from, as its cache says.
QString configuredSource(const QString &binary)
{
    QFile cache(binary + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(cache.fileName()));
    const QString key = QStringLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=");
    QTextStream in(&cache);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(key))
            return line.mid(key.size());
    }
    fail(QStringLiteral("%1 names no source folder").arg(cache.fileName()));
}

Paths findPaths()
{
    // Not QCoreApplication::applicationDirPath(): paths are asked for
    // before the application object exists (fixtures at namespace scope).
    const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    QDir dir(program);
    while (!dir.exists(QStringLiteral("CMakeCache.txt"))) {
        if (!dir.cdUp())
            fail(QStringLiteral("no build tree above %1").arg(program));
    }
    Paths paths;
    paths.program = program;
    paths.binary = dir.absolutePath();
    paths.source = configuredSource(paths.binary);
    return paths;
}

const Paths &paths()
{
    static const Paths found = findPaths();
    return found;
}
} // namespace

namespace TestPaths {
QString sourceDir()
{
    return paths().source;
}

QString binaryDir()
{
    return paths().binary;
}

QString testData()
{
    // The build tree mirrors the checkout: build/tests/<area> holds the
    // programs of tests/<area>.
    const QString relative = QDir(paths().binary).relativeFilePath(paths().program);
    return paths().source + QLatin1Char('/') + relative;
}

QString supportDir()
{
    return paths().source + QStringLiteral("/tests/support");
}

QString clientBinary()
{
    return paths().binary + QStringLiteral("/zirko-team");
}

QString fakeCamera()
{
    return paths().binary + QStringLiteral("/tests/libfakecamera.so");
}

QString testResolver()
{
    return paths().binary + QStringLiteral("/tests/libtestresolver.so");
}

QString artefacts()
{
    return paths().binary + QStringLiteral("/test-artefacts");
}

QString programDir()
{
    return paths().program;
}
} // namespace TestPaths
