// The chat stream's read path (element-wise reader, then a message read from
// each element) against a bare QDomDocument parse of the same bytes in one
// piece, on (a) 10,000 small messages in 1 KiB reads, (b) one 512 KiB
// message in 512-byte reads and (c) the same message in one read.
#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <cstdio>

#include "support/benchutil.h"
#include "xmpp/cxmppmessage.h"
#include "xmpp/cxmppstreamreader.h"

namespace {
const QByteArray Header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams' id='b1' from='localhost' version='1.0'>";

QByteArray smallMessages(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "<message from='bob@localhost/desk' to='alice@localhost/res1' type='chat' id='m" + QByteArray::number(i)
            + "'><body>Shall we move the logo a bit to the left? Version " + QByteArray::number(i)
            + " looks good.</body><active xmlns='http://jabber.org/protocol/chatstates'/></message>";
    return out;
}

QByteArray bigMessage(int size)
{
    QByteArray text;
    while (text.size() < size)
        text += "Lorem ipsum &amp; dolor sit amet, consectetur adipiscing elit. ";
    return "<message from='bob@localhost/desk' to='alice@localhost/res1' type='chat'><body>" + text.left(size)
        + "</body></message>";
}

// Seconds for the read path over data in reads of pieceSize; the number of
// messages read goes to count.
double readPath(const QByteArray &data, int pieceSize, int *count)
{
    QElapsedTimer clock;
    clock.start();
    CXmppStreamReader reader;
    QList<QDomElement> elements;
    reader.feed(Header, &elements);
    const CXmppJid own(QStringLiteral("alice@localhost/res1"));
    int read = 0;
    for (int i = 0; i < data.size(); i += pieceSize) {
        elements.clear();
        reader.feed(data.mid(i, pieceSize), &elements);
        for (const QDomElement &element : qAsConst(elements)) {
            CXmppMessage message;
            read += message.parse(element, own) && !message.body().isEmpty();
        }
    }
    *count = read;
    return clock.nsecsElapsed() / 1e9;
}

double bareDom(const QByteArray &data)
{
    QElapsedTimer clock;
    clock.start();
    QDomDocument document;
    document.setContent(Header + data + "</stream:stream>", true);
    return clock.nsecsElapsed() / 1e9;
}

struct Figure
{
    double ours;
    double reference;
};

Figure measure(const QByteArray &data, int pieceSize, int expected, int runs)
{
    QVector<double> ours, reference;
    for (int i = 0; i < runs; ++i) {
        int count = 0;
        ours << readPath(data, pieceSize, &count);
        if (count != expected)
            std::fprintf(stderr, "read %d messages, expected %d\n", count, expected);
        reference << bareDom(data);
    }
    return {Bench::median(ours), Bench::median(reference)};
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    const QByteArray small = smallMessages(10000);
    const QByteArray big = bigMessage(512 * 1024);

    const Figure a = measure(small, 1024, 10000, runs);
    const Figure b = measure(big, 512, 1, runs);
    const Figure c = measure(big, big.size(), 1, runs);
    const double mb = 1024.0 * 1024.0;
    std::printf("median of %d runs; reference: QDomDocument::setContent of the same bytes in one piece\n", runs);
    std::printf("%-40s %10s %12s %12s %8s\n", "case", "bytes", "ours MB/s", "ref MB/s", "ref/ours");
    const struct
    {
        const char *name;
        const QByteArray &data;
        Figure figure;
    } rows[] = {{"(a) 10,000 messages, 1 KiB reads", small, a},
                {"(b) 512 KiB message, 512-byte reads", big, b},
                {"(c) 512 KiB message, one read", big, c}};
    for (const auto &row : rows)
        std::printf("%-40s %10d %12.1f %12.1f %8.2f\n", row.name, int(row.data.size()),
                    row.data.size() / mb / row.figure.ours, row.data.size() / mb / row.figure.reference,
                    row.figure.ours / row.figure.reference);
    const double perByteRatio = b.ours / c.ours;
    const double aSpeed = small.size() / mb / a.ours;
    std::printf("\nfigure: (b) per byte / (c) per byte = %.2f (bound 2.00): %s\n", perByteRatio,
                perByteRatio <= 2.0 ? "within" : "OVER");
    std::printf("figure: (a) %.1f MB/s (bound 10 MB/s): %s\n", aSpeed, aSpeed >= 10.0 ? "within" : "UNDER");
    return 0;
}
