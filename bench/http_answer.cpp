// CPU time per MB that the web-API client spends on an answer with a
// Content-Length and on a JSON answer without one, against a raw socket
// read of the same bytes. Run by bench/http_answer.sh.

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "core/configv2.h"
#include "network/cnetworkreply.h"
#include "network/cwww.h"
#include "support/webapistandin.h"

namespace {

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One GET through CWww; the bytes of the body, or -1.
qint64 throughClient(const QUrl &url)
{
    CWww www;
    CNetworkReply *reply = www.get(QNetworkRequest(url));
    QEventLoop loop;
    qint64 size = -1;
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        size = reply->takeData().size();
        loop.quit();
    });
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return size;
}

// The same answer read from a plain socket in 1024-byte pieces until the
// server closes.
qint64 rawRead(quint16 port, const QByteArray &path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const QByteArray request = "GET " + path + " HTTP/1.0\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.constData(), size_t(request.size()), 0) != request.size()) {
        ::close(fd);
        return -1;
    }
    QByteArray all;
    char piece[1024];
    for (;;) {
        const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
        if (got <= 0)
            break;
        all.append(piece, int(got));
    }
    ::close(fd);
    return all.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 32;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // The trace is not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTemporaryDir config;
    ConfigV2::set_path2files(config.path());

    WebApiStandIn server;
    if (!server.start(WebApiStandIn::defaultNames(), true)) {
        fprintf(stderr, "stand-in: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    const int bytes = megabytes * 1024 * 1024;
    server.setRules({
        QJsonObject{{"path", "/length"}, {"json_array_bytes", bytes}},
        QJsonObject{{"path", "/nolength"}, {"json_array_bytes", bytes}, {"framing", "none"}, {"keep_open_ms", -1}},
    });

    struct Case
    {
        const char *name;
        std::function<qint64()> run;
    };
    const std::vector<Case> cases = {
        {"raw socket read", [&] { return rawRead(server.port(), "/length"); }},
        {"CWww, Content-Length", [&] { return throughClient(server.url("/length", "127.0.0.1")); }},
        {"CWww, JSON without length", [&] { return throughClient(server.url("/nolength", "127.0.0.1")); }},
    };

    printf("answer of %d MB, median of %d runs, CPU of this process\n", megabytes, runs);
    double reference = 0;
    for (const Case &c : cases) {
        std::vector<double> perMb;
        qint64 size = 0;
        for (int i = 0; i < runs; ++i) {
            const double before = cpuMs();
            size = c.run();
            perMb.push_back((cpuMs() - before) / (double(std::max<qint64>(size, 1)) / (1024 * 1024)));
        }
        if (size <= 0) {
            printf("%-28s failed\n", c.name);
            return 1;
        }
        const double value = median(perMb);
        if (reference == 0)
            reference = value;
        printf("%-28s %8.2f ms CPU per MB  (%.1f MB)  ratio to raw %.1f\n", c.name, value,
               double(size) / (1024 * 1024), value / reference);
    }
    return 0;
}
