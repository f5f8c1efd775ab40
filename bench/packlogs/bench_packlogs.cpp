// Packing three 10 MB logs with the log compressor (the settings' archiver
// and flags, run without a shell on its worker thread), against tar -cjf of
// the same files run directly.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>

#include "core/clogger.h"
#include "core/configv2.h"
#include "log/logcompressthread.h"
#include "support/benchutil.h"

namespace {
const qint64 LogSize = 10 * 1000 * 1000;

// Log-like text: time stamps, function names and counters.
void writeLog(const QString &path, int seed)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block;
    for (int i = 0; block.size() < (1 << 20); ++i)
        block += QByteArray("2026-12-15 12:") + QByteArray::number((i + seed) % 60) + ":"
                 + QByteArray::number(i % 1000) + " CNetworkPipe::_q_handleResponse : at [" + QByteArray::number(i)
                 + "] statusCode = 200 bytes " + QByteArray::number(i * 7919 % 100000) + "\n";
    for (qint64 written = 0; written < LogSize; written += block.size())
        file.write(block.left(int(qMin<qint64>(block.size(), LogSize - written))));
}

QStringList makeLogs(const QString &folder)
{
    CLogger *logger = CLogger::instance();
    logger->setLogFilePath(folder + QStringLiteral("/zirko.log"));
    QStringList files{folder + QStringLiteral("/zirko.log"), logger->rotatedFileName(0), logger->rotatedFileName(1)};
    for (int i = 0; i < files.size(); ++i)
        writeLog(files.at(i), i);
    return files;
}

double packOnce(const QString &folder)
{
    makeLogs(folder);
    const QString archive = folder + QStringLiteral("/ours.tar.bz2");
    QFile::remove(archive);
    QElapsedTimer timer;
    timer.start();
    LogCompressThread thread;
    thread.setOutputFileName(archive);
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    finished.wait(600000);
    const double ms = timer.nsecsElapsed() / 1e6;
    return thread.archiverSucceeded() && QFile::exists(archive) ? ms : -1;
}

double tarOnce(const QString &folder)
{
    const QStringList files = makeLogs(folder);
    const QString archive = folder + QStringLiteral("/tar.tar.bz2");
    QFile::remove(archive);
    QElapsedTimer timer;
    timer.start();
    QProcess tar;
    tar.start(QStringLiteral("tar"), QStringList{QStringLiteral("-cjf"), archive} + files);
    tar.waitForFinished(600000);
    return tar.exitCode() == 0 ? timer.nsecsElapsed() / 1e6 : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir tmp;
    ConfigV2::set_path2files(tmp.path() + QStringLiteral("/config"));
    const QString folder = tmp.path() + QStringLiteral("/logs");
    QDir().mkpath(folder);

    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    QVector<double> ours, tar;
    for (int run = 0; run < runs; ++run) {
        ours << packOnce(folder);
        tar << tarOnce(folder);
    }
    if (ours.contains(-1) || tar.contains(-1))
        fprintf(stderr, "bench_packlogs: some packings failed\n");
    const double o = Bench::median(ours), t = Bench::median(tar);
    printf("Pack of 3 x 10 MB logs, median of %d runs\n", runs);
    printf("  log compressor %9.1f ms   tar -cjf %9.1f ms   ratio %.2fx (target <= 1.10)\n", o, t, o / t);
    return 0;
}
