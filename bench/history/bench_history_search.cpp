// The search in all history against grep, and the import of the older
// client's history against cp -r, over the trees of make_search_tree.py.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <cstdio>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "support/benchutil.h"
#include "teamroom/history/chistoryimportthread.h"
#include "teamroom/history/chistorysearchthread.h"

namespace {

double runProcess(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (output)
        *output = process.readAllStandardOutput();
    return ms;
}

void printFigure(const char *what, const QVector<double> &ours, const QVector<double> &reference)
{
    const double o = Bench::median(ours), r = Bench::median(reference);
    std::printf("%-50s %10.2f ms  reference %10.2f ms  ratio %.2fx\n", what, o, r, o / r);
}

int search(const QString &tree, const QString &expected)
{
    const QString root = CZirko::location(CZirko::ChatHistoryLocation);
    QDir(root).removeRecursively();
    if (!QDir().rename(tree, root))
        qFatal("can't move the tree into the history");
    QFile patternFile(QDir::tempPath() + QStringLiteral("/zirko-bench-pattern"));
    patternFile.open(QIODevice::WriteOnly);
    const QString word = QStringLiteral("zebrafinch");
    for (const QChar c : word) {
        const char pair[2] = {char(c.unicode() >> 8), char(c.unicode() & 0xff)};
        patternFile.write(pair, 2);
    }
    patternFile.close();
    QSet<QString> wanted;
    QFile list(expected);
    list.open(QIODevice::ReadOnly);
    for (const QByteArray &line : list.readAll().split('\n'))
        if (!line.isEmpty())
            wanted << QFileInfo(QString::fromLocal8Bit(line)).fileName();

    QVector<double> ours, reference;
    for (int run = 0; run < 10; ++run) {
        QByteArray grepped;
        const auto runGrep = [&] {
            reference << runProcess(QStringLiteral("grep"),
                                    {QStringLiteral("-rlFa"), QStringLiteral("-f"), patternFile.fileName(), root},
                                    &grepped);
        };
        QList<HistorySearchData> hits;
        const auto runOurs = [&] {
            CHistorySearchThread thread;
            thread.setPattern(word);
            QElapsedTimer timer;
            timer.start();
            thread.start();
            thread.wait();
            ours << timer.nsecsElapsed() / 1e6;
            hits = thread.result();
        };
        Bench::inTurns(run, runOurs, runGrep);
        QSet<QString> ourFiles, grepFiles;
        for (const HistorySearchData &hit : hits)
            ourFiles << QFileInfo(hit.fileName).fileName();
        for (const QByteArray &line : grepped.split('\n'))
            if (!line.isEmpty())
                grepFiles << QFileInfo(QString::fromLocal8Bit(line)).fileName();
        if (ourFiles != wanted || grepFiles != wanted)
            qFatal("file lists differ: ours %d, grep %d, wanted %d", ourFiles.size(), grepFiles.size(), wanted.size());
    }
    std::printf("10,000 files, %d with the word\n", wanted.size());
    printFigure("search in all history vs grep -rlFa (UTF-16BE)", ours, reference);
    return 0;
}

int import(const QString &tree)
{
    const QString root = CZirko::location(CZirko::ChatHistoryLocation);
    const QString copy = QDir::tempPath() + QStringLiteral("/zirko-bench-copy");
    QVector<double> ours, reference;
    for (int run = 0; run < 10; ++run) {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        QDir(copy).removeRecursively();
        const auto runCopy = [&] { reference << runProcess(QStringLiteral("cp"), {QStringLiteral("-r"), tree, copy}); };
        const auto runOurs = [&] {
            CHistoryImportThread thread;
            thread.setLocation(tree);
            QElapsedTimer timer;
            timer.start();
            thread.start();
            thread.wait();
            ours << timer.nsecsElapsed() / 1e6;
        };
        Bench::inTurns(run, runOurs, runCopy);
        int imported = 0;
        for (const QString &partner : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            imported += QDir(root + QLatin1Char('/') + partner).entryList(QDir::Files).size();
        if (imported != 10000)
            qFatal("imported %d conversations", imported);
    }
    printFigure("import of 10,000 older files vs cp -r", ours, reference);
    QDir(copy).removeRecursively();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        qFatal("usage: bench_history_search CONFIG_DIR search|import TREE [EXPECTED_LIST]");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    registerMetaTypes();
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    CUserData::setUserIdReceived(QStringLiteral("me"));
    CUserData::setUserName(QStringLiteral("Bo"));
    CZirko::createLocations();
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString tree = QString::fromLocal8Bit(argv[3]);
    if (mode == QLatin1String("search"))
        return search(tree, QString::fromLocal8Bit(argc > 4 ? argv[4] : ""));
    return import(tree);
}
