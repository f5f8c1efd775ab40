// A multipart POST of a 5 MiB file over TLS to a local sink: the request
// road as the client takes it (a CNetworkRequest with the file part handed
// to a CNetworkPipe, body made while it is sent, answer parsed), timed from
// the request's parameters to the parsed answer, against curl -F of the same
// file to the same sink timed by curl's own clock (%{time_total}, so its
// process start-up is left out). Each makes a new connection (curl without
// its wait for "100 Continue", which the sink never sends). Rounds are
// paired: ours, then curl's, ten times after one warm-up each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

#include "network/cnetworkerror.h"
#include "network/cnetworkpipe.h"
#include "network/cnetworkrequest.h"
#include "network/cnetworkresponse.h"
#include "support/benchutil.h"

namespace {

// Milliseconds until the answer is parsed, or -1.
double postOnce(const QUrl &url, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    CNetworkRequest request(url, CNetworkRequest::Post);
    request.addFile(QStringLiteral("attachment"), path);
    CNetworkPipe pipe;
    pipe.setRequest(request);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&pipe, &CNetworkPipe::responseReceived, &loop, [&](const CNetworkResponse &response) {
        ok = response.rawData() == "ok";
        loop.quit();
    });
    QObject::connect(&pipe, &CNetworkPipe::networkError, &loop, &QEventLoop::quit);
    QObject::connect(&pipe, &CNetworkPipe::error, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    pipe.sendRequest();
    loop.exec();
    return ok ? timer.nsecsElapsed() / 1e6 : -1;
}

// curl's own figure for the transfer, in milliseconds, or -1.
double curlOnce(const QUrl &url, const QString &path, const QString &caFile)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("-w"), QStringLiteral("%{http_code} %{time_total}"),
                                        QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("--cacert"), caFile,
                                        QStringLiteral("-F"),
                                        QStringLiteral("attachment=@") + path, url.toString()});
    curl.waitForFinished(60000);
    const QList<QByteArray> out = curl.readAllStandardOutput().split(' ');
    if (out.size() != 2 || out.at(0) != "200")
        return -1;
    return out.at(1).toDouble() * 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc < 4) {
        fprintf(stderr, "usage: bench_upload <port> <ca file> <file> [large file]\n");
        return 2;
    }
    const QUrl url(QStringLiteral("https://localhost:%1/upload").arg(argv[1]));
    const QString caFile = QString::fromLocal8Bit(argv[2]);
    const QString path = QString::fromLocal8Bit(argv[3]);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(caFile));
    QSslConfiguration::setDefaultConfiguration(config);

    const int runs = 10;
    postOnce(url, path);
    curlOnce(url, path, caFile);
    QVector<double> ours, curl, peaks;
    for (int run = 0; run < runs; ++run) {
        Bench::resetPeak();
        const qint64 before = Bench::statusKiB("VmRSS");
        ours << postOnce(url, path);
        peaks << (Bench::statusKiB("VmHWM") - before) / 1024.0;
        curl << curlOnce(url, path, caFile);
    }
    if (ours.contains(-1) || curl.contains(-1))
        fprintf(stderr, "bench_upload: some uploads failed\n");
    QVector<double> ratios;
    for (int run = 0; run < runs; ++run)
        ratios << curl.at(run) / ours.at(run);
    const double o = Bench::median(ours), c = Bench::median(curl), p = Bench::median(peaks);
    const double fileMiB = QFileInfo(path).size() / 1048576.0;
    printf("Multipart POST of a %.0f MiB file over TLS to a local sink, median of %d runs\n", fileMiB, runs);
    printf("  request road %8.2f ms   curl -F (its own clock) %8.2f ms   speed ratio %.2fx (target >= 0.80)\n", o, c,
           c / o);
    printf("  median of the paired ratios %.2fx\n", Bench::median(ratios));
    printf("  rounds, ours/curl ms:");
    for (int run = 0; run < runs; ++run)
        printf(" %.1f/%.1f", ours.at(run), curl.at(run));
    printf("\n");
    printf("  peak memory added %.1f MiB = %.2fx the file (target <= 1.50)\n", p, p / fileMiB);
    if (argc > 4) {
        // A file part at the size bound: memory must not follow the file.
        const QString large = QString::fromLocal8Bit(argv[4]);
        Bench::resetPeak();
        const qint64 before = Bench::statusKiB("VmRSS");
        const double ms = postOnce(url, large);
        const double added = (Bench::statusKiB("VmHWM") - before) / 1024.0;
        printf("Multipart POST of a %.0f MiB file part: %s in %.0f ms, peak memory added %.1f MiB (target < 16)\n",
               QFileInfo(large).size() / 1048576.0, ms < 0 ? "FAILED" : "sent", ms, added);
    }
    return 0;
}
