// Messages from team members to the signed-in program (the optimised build
// in build-bench/, on a display of its own with prosody on loopback) until the last
// one's record is in the history file, against the same messages from the
// same members to a second slixmpp client through the same server until it
// has received them all. Two figures, each at most 1.5x: 1,000 messages
// from one member, and 1,000 spread over 50 open conversations.
// Run by bench/chat_roundtrip.sh [runs].
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "roomprogram.h"

namespace {
const int Messages = 1000;
const int Conversations = 50;

QByteArray utf16be(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes += char(c.unicode() >> 8);
        bytes += char(c.unicode() & 0xff);
    }
    return bytes;
}

// Whether one of the partner's history files ends with a record holding text
// (only the files' tails are read: the newest records are looked for).
bool historyHas(const QString &jid, const QByteArray &needle)
{
    const QDir folder(QDir::homePath() + QStringLiteral("/.zirko/chat_history/alice/") + jid);
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.seek(std::max<qint64>(0, file.size() - 64 * 1024));
        if (file.readAll().contains(needle))
            return true;
    }
    return false;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class Bench : public RoomProgram
{
public:
    bool run(int runs)
    {
        QString error;
        if (!startPeers(&error, Conversations - 1)) {
            fprintf(stderr, "peers: %s\n", qPrintable(error));
            return false;
        }
        presetRoom();
        ClientProcess client;
        if (!signedIn(client)) {
            fprintf(stderr, "not signed in:\n%s\n", qPrintable(trail()));
            return false;
        }
        m_pid = client.pid();
        if (!m_receiver.start("stranger@localhost/reference", TeamServer::memberPassword(), m_prosody.port())) {
            fprintf(stderr, "reference: %s\n", qPrintable(m_receiver.errorString()));
            return false;
        }
        QStringList jids{QStringLiteral("m1@localhost")};
        for (int n = 1; n < Conversations; ++n)
            jids << TeamServer::extraMember(n) + QStringLiteral("@localhost");
        for (const QString &jid : jids) {
            m_members.emplace_back(new XmppContact);
            if (!m_members.back()->start(jid + QStringLiteral("/desk"), TeamServer::memberPassword(),
                                         m_prosody.port())) {
                fprintf(stderr, "%s: %s\n", qPrintable(jid), qPrintable(m_members.back()->errorString()));
                return false;
            }
        }
        const bool ok = figure("one conversation", 1, runs) && figure("50 conversations", Conversations, runs);
        client.process().terminate();
        client.waitForFinished();
        return ok;
    }

private:
    // One round: each of the first senders members sends its share of the
    // messages to alice (ours) or to the reference client; ms until the
    // last of them arrived, or -1.
    double round(int senders, bool ours)
    {
        const QString to = ours ? QStringLiteral("alice@localhost") : QStringLiteral("stranger@localhost");
        const int already = m_receiver.messages().size();
        std::vector<QByteArray> last;
        std::vector<QStringList> bodies(senders);
        for (int i = 0; i < Messages; ++i)
            bodies[i % senders] << QStringLiteral("round %1 message %2 of %3").arg(m_round).arg(i).arg(Messages);
        ++m_round;
        for (int s = 0; s < senders; ++s)
            last.push_back(utf16be(bodies[s].last()));
        std::vector<bool> arrived(senders, false);
        QElapsedTimer clock;
        clock.start();
        for (int s = 0; s < senders; ++s)
            m_members[s]->sendMessages(to, bodies[s]);
        int missing = senders;
        while (clock.elapsed() < 300000) {
            QCoreApplication::processEvents();
            if (ours) {
                for (int s = 0; s < senders; ++s) {
                    if (!arrived[s] && historyHas(jidOf(s), last[s])) {
                        arrived[s] = true;
                        --missing;
                    }
                }
                if (!missing)
                    return clock.nsecsElapsed() / 1e6;
            }
            else if (m_receiver.messages().size() - already >= Messages)
                return clock.nsecsElapsed() / 1e6;
            QThread::usleep(2000);
        }
        return -1;
    }

    QString jidOf(int sender) const
    {
        return sender == 0 ? QStringLiteral("m1@localhost") : TeamServer::extraMember(sender) + "@localhost";
    }

    bool figure(const char *name, int senders, int runs)
    {
        // Warm-up: the conversations opened, both roads used once.
        if (round(senders, true) < 0 || round(senders, false) < 0) {
            fprintf(stderr, "%s: the warm-up did not arrive\n%s\n", name, qPrintable(trail()));
            return false;
        }
        std::vector<double> mine, reference, ratios;
        for (int r = 0; r < runs; ++r) {
            const double a = round(senders, true);
            const double b = round(senders, false);
            if (a < 0 || b < 0) {
                fprintf(stderr, "%s: messages did not arrive\n", name);
                return false;
            }
            mine.push_back(a);
            reference.push_back(b);
            ratios.push_back(a / b);
            printf("  %s run %d: %.0f ms against %.0f ms (%.2fx)\n", name, r + 1, a, b, a / b);
            fflush(stdout);
        }
        printf("%s, %d messages: %.0f ms, reference %.0f ms, ratio %.2fx (median of the runs' ratios %.2fx; "
               "target <= 1.5x)\n",
               name, Messages, median(mine), median(reference), median(mine) / median(reference), median(ratios));
        fflush(stdout);
        return true;
    }

    qint64 m_pid = 0;
    int m_round = 0;
    XmppContact m_receiver;
    std::vector<std::unique_ptr<XmppContact>> m_members;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? atoi(argv[1]) : 5;
    Bench bench;
    return bench.run(runs) ? 0 : 1;
}
