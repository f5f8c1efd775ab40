// JSON reader against QJsonDocument::fromJson(...).toVariant(), which builds
// the same kind of variant tree, on a large and a small web-API answer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTextStream>
#include <QVariant>
#include <cstdio>

#include "network/jsonparser.h"
#include "support/benchutil.h"

namespace {

// An answer shaped like the web API's: a response object with contracts and
// teams, strings with escapes, numbers of every kind, booleans and null.
QByteArray makeAnswer(int targetSize)
{
    QByteArray out;
    out.reserve(targetSize + 1024);
    out += "{\"response\":{\"status\":\"OK\",\"server_time\":1765700000,\"contracts\":[";
    for (int i = 0; out.size() < targetSize; ++i) {
        if (i)
            out += ',';
        out += "{\"contract_id\":" + QByteArray::number(100000 + i)
            + ",\"title\":\"Logo design for \\\"Acme ltd.\\\" \\/ web \\u00e9t\\u00e9 " + QByteArray::number(i)
            + "\",\"rate\":" + QByteArray::number(12.5 + (i % 40) * 0.25, 'f', 2)
            + ",\"hours_limit\":" + QByteArray::number(i % 3 ? 40 : -1)
            + ",\"paused\":" + (i % 5 ? "false" : "true")
            + ",\"memo\":null,\"tags\":[\"design\",\"web\",\"logo\"]"
            + ",\"company\":{\"name\":\"Acme team " + QByteArray::number(i % 97)
            + "\",\"id\":\"acme-" + QByteArray::number(i % 97) + "\"}"
            + ",\"description\":\"We need a fresh logo that works on light and dark backgrounds, "
              "in colour and in one colour, with files for print and screen.\\nLine two.\"}";
    }
    out += "],\"teams\":[{\"team_id\":\"acme-1\",\"name\":\"Design team (acme)\",\"role\":\"member\"}]}}";
    return out;
}

void dropDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

void measure(const char *label, const QByteArray &answer, int repeats, int runs)
{
    QVector<double> ours, reference;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < repeats; ++i) {
            // The request road holds the answer as bytes and decodes it first.
            Json::ParseError error;
            const QVariant value = Json::Parser(QString::fromUtf8(answer)).parse(&error);
            if (value.isNull() || error.code != 0)
                qFatal("the answer did not parse");
        }
        ours << timer.nsecsElapsed() / 1e6 / repeats;

        timer.start();
        for (int i = 0; i < repeats; ++i) {
            const QVariant value = QJsonDocument::fromJson(answer).toVariant();
            if (value.isNull())
                qFatal("the answer did not parse");
        }
        reference << timer.nsecsElapsed() / 1e6 / repeats;
    }
    const double o = Bench::median(ours), r = Bench::median(reference);
    printf("%-7s Json::Parser %9.3f ms   QJsonDocument::fromJson().toVariant() %9.3f ms   "
           "speed ratio %.2fx (>= 1.00 is as fast)\n",
           label, o, r, r / o);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropDebug);
    const int runs = 10;
    const QByteArray large = makeAnswer(10 * 1000 * 1000);
    const QByteArray small = makeAnswer(100 * 1000);
    printf("JSON reader, median of %d runs (answers of %d and %d bytes)\n", runs, int(large.size()),
           int(small.size()));
    measure("10 MB", large, 1, runs);
    measure("100 KB", small, 100, runs);
    return 0;
}
