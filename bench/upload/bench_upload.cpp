// A multipart POST of a 5 MiB file over TLS to a local sink: the request road
// (body built by CNetworkRequest, sent by CWww without a speed limit) against
// curl -F of the same file to the same sink, each making a new connection
// (curl without its wait for "100 Continue", which the sink never sends).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <cstdio>
#include <malloc.h>

#include "network/cnetworkreply.h"
#include "network/cnetworkrequest.h"
#include "network/cwww.h"
#include "support/benchutil.h"

namespace {

// Milliseconds until the answer is complete, or -1.
double postOnce(const QUrl &url, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    CNetworkRequest request(url, CNetworkRequest::Post);
    request.addFile(QStringLiteral("attachment"), path);
    QByteArray boundary;
    const QByteArray body = request.multipartBody(&boundary);
    QNetworkRequest head(url);
    head.setRawHeader("Content-Type", CNetworkRequest::contentType(boundary));
    head.setRawHeader("Content-Length", QByteArray::number(body.size()));
    head.setRawHeader("Accept", "*/*");

    CWww www;
    CNetworkReply *reply = www.post(head, body);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        ok = reply->takeData() == "ok";
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return ok ? timer.nsecsElapsed() / 1e6 : -1;
}

double curlOnce(const QUrl &url, const QString &path, const QString &caFile)
{
    QElapsedTimer timer;
    timer.start();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                                        QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("--cacert"), caFile,
                                        QStringLiteral("-F"),
                                        QStringLiteral("attachment=@") + path, url.toString()});
    curl.waitForFinished(60000);
    return curl.readAllStandardOutput() == "200" ? timer.nsecsElapsed() / 1e6 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc < 4) {
        fprintf(stderr, "usage: bench_upload <port> <ca file> <file>\n");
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
    const double o = Bench::median(ours), c = Bench::median(curl), p = Bench::median(peaks);
    const double fileMiB = QFileInfo(path).size() / 1048576.0;
    printf("Multipart POST of a %.0f MiB file over TLS to a local sink, median of %d runs\n", fileMiB, runs);
    printf("  request road %8.2f ms   curl -F %8.2f ms   speed ratio %.2fx (target >= 0.80)\n", o, c, c / o);
    printf("  peak memory added %.1f MiB = %.2fx the file (target <= 1.50)\n", p, p / fileMiB);
    return 0;
}
