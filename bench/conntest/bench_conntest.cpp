// The connection test's request (a C_PING with 128 KiB of letters, through
// the request road and its session on the test's worker thread) to a local
// TLS sink, against curl -F of the same two fields to the same URL timed by
// curl's own clock (%{time_total}, so its process start-up is left out, as
// the test's is). Each makes a new connection; the two take turns, ten
// rounds after one warm-up each.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <cstdio>

#include "core/configv2.h"
#include "core/csettingsv2rw.h"
#include "network/cnetworkconfig.h"
#include "settings/ctestconnectionthread.h"
#include "support/benchutil.h"

namespace {

// Milliseconds from the start of the test to its outcome line ("Connection:
// OK"), or -1 without an answer. The worker's own ending after that line,
// like curl's after its transfer, is not counted.
double testOnce()
{
    QElapsedTimer timer;
    timer.start();
    CTestConnectionThread thread;
    double answered = -1;
    QObject::connect(&thread, &CTestConnectionThread::putline, [&](int line, const QString &text) {
        if (answered < 0 && line == 10 && text == QLatin1String("Connection: OK"))
            answered = timer.nsecsElapsed() / 1e6;
    });
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    finished.wait(60000);
    return answered;
}

// curl's own figure for the transfer, in milliseconds, or -1.
double curlOnce(const QString &url, const QString &filler, const QString &caFile)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                QStringLiteral("%{http_code} %{time_total}"), QStringLiteral("-H"), QStringLiteral("Expect:"),
                QStringLiteral("--cacert"), caFile, QStringLiteral("-F"), QStringLiteral("status=C_PING"),
                QStringLiteral("-F"), QStringLiteral("alotofbytes=<") + filler, url});
    curl.waitForFinished(60000);
    const QList<QByteArray> out = curl.readAllStandardOutput().split(' ');
    if (out.size() != 2 || out.at(0) != "200")
        return -1;
    return out.at(1).toDouble() * 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (argc < 4) {
        fprintf(stderr, "usage: bench_conntest <port> <ca file> <filler file>\n");
        return 2;
    }
    const int port = QString::fromLocal8Bit(argv[1]).toInt();
    const QString caFile = QString::fromLocal8Bit(argv[2]);
    const QString filler = QString::fromLocal8Bit(argv[3]);
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(caFile));
    QSslConfiguration::setDefaultConfiguration(config);

    QTemporaryDir settingsDir;
    ConfigV2::set_path2files(settingsDir.path());
    {
        // A development server takes https on the port after the given one.
        CSettingsV2RW settings;
        settings.setValue(QStringLiteral("Zirko/server"), QStringLiteral("dev1"));
        settings.setValue(QStringLiteral("Zirko/devHost"), QStringLiteral("localhost"));
        settings.setValue(QStringLiteral("Zirko/port"), port - 1);
    }
    const QString url = CNetworkConfig::path(CNetworkConfig::SnapshotPath);

    const int runs = 10;
    testOnce();
    curlOnce(url, filler, caFile);
    QVector<double> ours, curl;
    for (int run = 0; run < runs; ++run)
        Bench::inTurns(run, [&] { ours << testOnce(); }, [&] { curl << curlOnce(url, filler, caFile); });
    if (ours.contains(-1) || curl.contains(-1))
        fprintf(stderr, "bench_conntest: some requests failed\n");
    const double o = Bench::median(ours), c = Bench::median(curl);
    QVector<double> ratios;
    for (int run = 0; run < runs; ++run)
        ratios << ours.at(run) / curl.at(run);
    printf("Connection test (C_PING + 128 KiB filler) to a local TLS sink, median of %d runs\n", runs);
    printf("  connection test %8.2f ms   curl -F (its own clock) %8.2f ms   ratio %.2fx (target <= 1.50)\n", o, c,
           o / c);
    printf("  median of the rounds' ratios %.2fx; rounds, ours/curl ms:", Bench::median(ratios));
    for (int run = 0; run < runs; ++run)
        printf(" %.1f/%.1f", ours.at(run), curl.at(run));
    printf("\n");
    return 0;
}
