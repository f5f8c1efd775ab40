// The history window through the whole program, over a prepared history,
// opened from a roster row's menu and from a conversation's History action:
// the partners it lists (and one that a conversation adds while it is
// open), the calendar's marked day, the search over the partner's
// conversations with its progress and marked hit, and which way of closing
// writes the window's settings.
#include <QtTest>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QImage>
#include <QProcess>

#include "roomprogram.h"
#include "support/xmpppeers.h"

namespace {

const QString Title = QStringLiteral("History - Zirko Team");
const QString Word = QStringLiteral("zebrafinch");
// Noon of 3, 13 and 20 May 2014 (UTC) and two hours later on the 20th: the
// files' names and the hits' dates. The calendar goes by the files' change
// time, which is today.
const QList<quint32> Starts{1399118400u, 1399982400u, 1400587200u, 1400594400u};

QString historyRoot()
{
    return QDir::homePath() + QStringLiteral("/.zirko/chat_history/alice");
}

// One stored record: time, ':', direction, ':', message and user name, the
// texts as byte lengths and UTF-16BE.
QByteArray record(quint32 time, char direction, const QString &message)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_7);
    out << time << quint16(':') << quint16(direction) << quint16(':') << message << QStringLiteral("Alice");
    return bytes;
}

bool writeConversation(const QString &jid, quint32 start, const QString &message)
{
    const QString folder = historyRoot() + QLatin1Char('/') + jid;
    QFile file(folder + QLatin1Char('/') + QString::number(start));
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)
           && file.write(record(start, '<', message)) > 0;
}

// The marks of days and matches: areas of touching pixels in pure yellow,
// without the small ones a glyph encloses (the loop of a "6").
int yellowAreas(const QImage &picture, const QRect &within)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRect area = within.intersected(image.rect());
    QVector<bool> seen(image.width() * image.height(), false);
    int areas = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[y * image.width() + x] || image.pixel(x, y) != qRgb(255, 255, 0))
                continue;
            QList<QPoint> todo{QPoint(x, y)};
            seen[y * image.width() + x] = true;
            int size = 0;
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                ++size;
                for (const QPoint &d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + d;
                    if (!area.contains(n) || seen[n.y() * image.width() + n.x()]
                        || image.pixel(n) != qRgb(255, 255, 0))
                        continue;
                    seen[n.y() * image.width() + n.x()] = true;
                    todo << n;
                }
            }
            if (size >= 60)
                ++areas;
        }
    }
    return areas;
}

// The centre of the pixels of a colour within an area; null when none.
QPoint areaCentre(const QImage &picture, const QRect &within, QRgb colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect found;
    const QRect area = within.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found.isNull() ? QPoint() : found.center();
}

// The selected day's colour.
QRgb highlight()
{
    return QApplication::palette().color(QPalette::Highlight).rgb();
}

} // namespace

class HistoryProgramTest : public QObject, protected RoomProgram
{
    Q_OBJECT

private:
    // The first roster row's arrow menu (John Smith, m1), "View message
    // history".
    qulonglong openHistory(qint64 pid, qulonglong main)
    {
        if (!ClientProcess::chooseFromMenu(pid, main, QPoint(43, 466), QStringLiteral("Down Down Return"), 1))
            return 0;
        return ClientProcess::findWindow(Title, pid, 20000);
    }

    // The values the progress bar showed, as logged.
    QList<int> progressTraced() const
    {
        QList<int> values;
        const QString mark = QStringLiteral("search progress ");
        for (const QString &line : log().split(QLatin1Char('\n'))) {
            const int at = line.indexOf(mark);
            if (at >= 0)
                values << line.mid(at + mark.size()).toInt();
        }
        return values;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startPeers(&error), qPrintable(error));
        presetRoom();
        // A warning about a stand-in's certificate may come up at any time
        // while the roster loads; over the rows' menus it takes the keys.
        preset("Advanced/General/displaySecurityWarnings", false);
    }

    void historyWindow()
    {
        for (const quint32 start : Starts)
            QVERIFY(writeConversation("m1@localhost", start, QStringLiteral("seen a %1 today").arg(Word)));
        // Listed: bob and zed. Not listed: a name that is no jid, one the
        // partner list's expression refuses, and a partner without files
        // (until a conversation with m2 is written into it).
        QVERIFY(writeConversation("bob@x.org", 1300000000u, "hi"));
        QVERIFY(writeConversation("zed@x.org", 1300000000u, "hi"));
        QVERIFY(writeConversation("Bad@X.ORG", 1300000000u, "hi"));
        QVERIFY(writeConversation("a", 1300000000u, "hi"));
        QVERIFY(QDir().mkpath(historyRoot() + QStringLiteral("/m2@localhost")));

        ClientProcess client;
        const qulonglong main = signedIn(client);
        QVERIFY2(main, qPrintable(trail()));
        const qint64 pid = client.pid();

        qulonglong history = openHistory(pid, main);
        QVERIFY2(history, qPrintable(trail()));
        QVERIFY2(logHas(pid, "CHistoryManager::tracePartners: at [1] partners: bob@x.org, m1@localhost, zed@x.org"),
                 qPrintable(trail()));

        // The newest day (the files' change time, today) is selected and
        // drawn so; once the day before is selected, today is marked.
        const QRect calendar(57, 334, 245, 150);
        QPoint today;
        QVERIFY(waitFor(pid, [&] {
            today = areaCentre(QImage(grab(history, "history-opened")), calendar, highlight());
            return !today.isNull();
        }));
        QCOMPARE(yellowAreas(QImage(grab(history, "history-opened")), calendar), 0);
        ClientProcess::click(history, today, 1);
        ClientProcess::xdotool({"key", QDate::currentDate().day() > 1 ? "Left" : "Right"});
        QVERIFY2(waitFor(pid, [&] {
                     const QImage picture(grab(history, "history-day-before"));
                     return yellowAreas(picture, calendar) == 1
                            && (areaCentre(picture, calendar, qRgb(255, 255, 0)) - today).manhattanLength() < 8;
                 }),
                 qPrintable(trail()));

        // A first conversation with m2 adds m2 to the list, in its place.
        XmppContact m2;
        QVERIFY2(m2.start("m2@localhost/desk", TeamServer::memberPassword(), m_prosody.port()),
                 qPrintable(m2.errorString()));
        QVERIFY(m2.sendMessage("alice@localhost", "hello"));
        QVERIFY2(logHas(pid, "partners: bob@x.org, m1@localhost, m2@localhost, zed@x.org"), qPrintable(trail()));

        // The search over m1's four conversations: its progress and one hit
        // per file; an opened hit marks its match while the Search tab is
        // current.
        ClientProcess::click(history, QPoint(45, 50), 1);
        ClientProcess::click(history, QPoint(133, 85), 1);
        ClientProcess::xdotool({"type", "--delay", "30", Word});
        ClientProcess::click(history, QPoint(262, 85), 1);
        QVERIFY2(logHas(pid, "CHistoryManager::handleSearchEnd: at [1] 4 hits"), qPrintable(trail()));
        QCOMPARE(progressTraced(), (QList<int>{0, 25, 50, 75}));
        const QRect text(321, 101, 298, 392);
        ClientProcess::click(history, QPoint(90, 249), 1);
        QVERIFY2(waitFor(pid, [&] { return yellowAreas(QImage(grab(history, "history-hit")), text) == 1; }),
                 qPrintable(trail()));
        ClientProcess::click(history, QPoint(140, 50), 1);
        QVERIFY2(waitFor(pid, [&] { return yellowAreas(QImage(grab(history, "history-hit-unmarked")), text) == 0; }),
                 qPrintable(trail()));

        // Closed by its Close button: nothing is stored. Opened again, it
        // shows the stored state (the case box not checked); closed through
        // the frame, its state is stored.
        const QPoint caseBox(326, 80);
        ClientProcess::click(history, caseBox, 1);
        ClientProcess::click(history, QPoint(582, 519), 1);
        QVERIFY(waitFor(pid, [&] { return ClientProcess::windowsTitled(Title, pid) == 0; }));
        // Opened again by the History action (Ctrl+H) of m2's conversation.
        const qulonglong chat = ClientProcess::findWindow("Mary Major", pid, 20000);
        QVERIFY2(chat, qPrintable(trail()));
        ClientProcess::sendKeys(chat, {"ctrl+h"});
        history = ClientProcess::findWindow(Title, pid, 20000);
        QVERIFY2(history, qPrintable(trail()));
        QVERIFY(stored().keys().filter("HistoryManager/").isEmpty());
        ClientProcess::click(history, caseBox, 1);
        QProcess::execute(QStringLiteral("wmctrl"), {"-c", Title});
        QVERIFY(waitFor(pid, [&] { return ClientProcess::windowsTitled(Title, pid) == 0; }));
        const QStringList keys{"HistoryManager/caseCheck", "HistoryManager/geometry",
                               "HistoryManager/spiltterGeometry", "HistoryManager/splitterState"};
        QVERIFY2(waitFor(pid, [&] { return stored().keys().filter("HistoryManager/") == keys; }),
                 qPrintable(stored().keys().join(", ")));
        QCOMPARE(stored().value("HistoryManager/caseCheck"), QStringLiteral("true"));
        client.process().terminate();
        QVERIFY(client.waitForFinished());
    }
};

QTEST_MAIN(HistoryProgramTest)
#include "tst_historyprogram.moc"
