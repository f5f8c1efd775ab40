// Building a multipart body with a 20 MiB file part against reading the same
// file once: time and the memory added at the peak.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>

#include "network/cnetworkrequest.h"
#include "support/benchutil.h"

namespace {

struct Figure
{
    double ms;
    double peakMiB;
};

template<typename Work>
Figure measure(Work work)
{
    Bench::resetPeak();
    const qint64 before = Bench::statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const qint64 bytes = work();
    const double ms = timer.nsecsElapsed() / 1e6;
    const qint64 peak = Bench::statusKiB("VmHWM");
    if (bytes <= 0)
        qFatal("nothing was read");
    return {ms, (peak - before) / 1024.0};
}

} // namespace

int main(int argc, char **argv)
{
    // Large blocks always come from and go back to the system, so that each
    // run's peak shows only its own memory.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int runs = 10;
    const int fileSize = 20 * 1024 * 1024;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attachment.bin"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, '\0');
        quint32 x = 12345;
        for (int i = 0; i < fileSize / block.size(); ++i) {
            for (char &c : block)
                c = char((x = x * 1103515245u + 12345u) >> 24);
            file.write(block);
        }
    }

    CNetworkRequest request;
    request.setParameter(QStringLiteral("subject"), QStringLiteral("Crash report"));
    request.setParameter(QStringLiteral("message"), QStringLiteral("The client stopped after sign-in."));
    request.setParameter(QStringLiteral("status"), QStringLiteral("C_NORMAL"));
    request.addFile(QStringLiteral("attachment"), path);

    QVector<double> bodyMs, bodyMiB, readMs, readMiB;
    for (int run = 0; run < runs; ++run) {
        const Figure body = measure([&request] { return qint64(request.multipartBody().size()); });
        const Figure read = measure([&path] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return qint64(file.readAll().size());
        });
        bodyMs << body.ms;
        bodyMiB << body.peakMiB;
        readMs << read.ms;
        readMiB << read.peakMiB;
    }
    const double bt = Bench::median(bodyMs), rt = Bench::median(readMs);
    const double bm = Bench::median(bodyMiB), rm = Bench::median(readMiB);
    printf("Multipart body with a %d MiB file part, median of %d runs\n", fileSize / 1024 / 1024, runs);
    printf("  time:   multipartBody %8.2f ms   one file read %8.2f ms   ratio %.2fx (target <= 1.30)\n", bt, rt,
           bt / rt);
    printf("  memory: multipartBody %8.1f MiB  one file read %8.1f MiB  ratio %.2fx (target <= 1.30)\n", bm, rm,
           bm / rm);
    return 0;
}
