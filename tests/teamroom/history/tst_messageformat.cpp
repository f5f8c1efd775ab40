// Message lines: the template, the colours of each kind from the settings,
// escaping, line breaks, mail links and the author's name.
#include <QtTest>

#include "core/csettingsv2rw.h"
#include "historyfixture.h"
#include "teamroom/history/messageformat.h"
#include "testpaths.h"

namespace {

typedef QString (*Formatter)(const QString &, const QString &, const QString &);

struct Kind
{
    const char *name;
    Formatter format;
    int number; // the colours of data/colors.conf: #<kind><role>00
};

const Kind Kinds[] = {
    {"recent incoming", formatRecentIncomingMessage, 1}, {"recent outgoing", formatRecentOutgoingMessage, 2},
    {"incoming", formatIncomingMessage, 3},              {"outgoing", formatOutgoingMessage, 4},
    {"history outgoing", formatHistoryOutgoingMessage, 5}, {"history incoming", formatHistoryIncomingMessage, 6},
};

QString colorOf(int kind, int role)
{
    return QString::asprintf("#%02x%02x00", kind, role);
}

QString line(const QString &timeColor, const QString &time, const QString &nameColor, const QString &name,
             const QString &bodyColor, const QString &body)
{
    return QStringLiteral("<span style=\"color:%1\">%2&nbsp;</span><span style=\"color:%3\"><strong>%4:&nbsp;</strong>"
                          "</span><span style=\"color:%5;white-space:pre-wrap;\">%6</span>")
        .arg(timeColor, time, nameColor, name, bodyColor, body);
}

QString kindLine(int kind, const QString &time, const QString &name, const QString &body)
{
    return line(colorOf(kind, 1), time, colorOf(kind, 3), name, colorOf(kind, 2), body);
}

QString mailto(const QString &address)
{
    return QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address);
}

const QStringList ColorKeys = [] {
    QStringList keys;
    for (const char *group : {"ConversationWindow", "HistoryManager"}) {
        for (const char *kind : {"RecentIncomming", "RecentOutgoing", "Incomming", "Outgoing", "HistoryOutgoing",
                                 "HistoryIncomming"}) {
            for (const char *role : {"Time", "Body", "UserName"})
                keys << QStringLiteral("Appearance/%1/Colors/%2Message%3Color").arg(group, kind, role);
        }
    }
    return keys;
}();

void setColor(const QString &key, const QColor &color)
{
    CSettingsV2RW settings;
    settings.setValue(key, color);
}

} // namespace

class MessageFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        HistoryFixture::setUp(TestPaths::testData() + QStringLiteral("/data/colors.conf"));
    }

    // The first line formatted fills the table from the settings file.
    void lines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        for (const Kind &kind : Kinds)
            QTest::newRow(kind.name) << kind.number << "hi" << "Ann" << kindLine(kind.number, "(10:00:00)", "Ann", "hi");
        QTest::newRow("markup escaped") << 3 << "<b>x</b> & y" << "Ann"
                                        << kindLine(3, "(10:00:00)", "Ann", "&lt;b&gt;x&lt;/b&gt; &amp; y");
        QTest::newRow("quotes kept") << 3 << "say \"hi\" 'x'" << "Ann"
                                     << kindLine(3, "(10:00:00)", "Ann", "say \"hi\" 'x'");
        QTest::newRow("two lines") << 4 << "one\ntwo\n" << "Bo" << kindLine(4, "(10:00:00)", "Bo", "one<br>two<br>");
        QTest::newRow("address linked") << 3 << "mail ann@example.com now" << "Ann"
                                        << kindLine(3, "(10:00:00)", "Ann",
                                                    "mail " + mailto("ann@example.com") + " now");
        QTest::newRow("repeated address: two anchors")
            << 3 << "ann@example.com or ann@example.com" << "Ann"
            << kindLine(3, "(10:00:00)", "Ann", mailto("ann@example.com") + " or " + mailto("ann@example.com"));
        QTest::newRow("overlapping addresses in markup")
            << 4 << "<ab@cd.ef> & b@cd.ef\nbye" << "Bo"
            << kindLine(4, "(10:00:00)", "Bo",
                        "&lt;" + mailto("ab@cd.ef") + "&gt; &amp; " + mailto("b@cd.ef") + "<br>bye");
        QTest::newRow("address in the name stays plain")
            << 1 << "hi" << "bo@example.com" << kindLine(1, "(10:00:00)", "bo@example.com", "hi");
        QTest::newRow("name shown as text") << 6 << "hi" << "<img src=x>"
                                            << kindLine(6, "(10:00:00)", "&lt;img src=x&gt;", "hi");
        QTest::newRow("name with an ampersand") << 5 << "hi" << "Al & Bo" << kindLine(5, "(10:00:00)", "Al &amp; Bo", "hi");
        QTest::newRow("{userName} in a message shows the name")
            << 3 << "I am {userName}" << "Ann" << kindLine(3, "(10:00:00)", "Ann", "I am Ann");
        QTest::newRow("{dateTime} in a message stays") << 3 << "at {dateTime}" << "Ann"
                                                      << kindLine(3, "(10:00:00)", "Ann", "at {dateTime}");
        QTest::newRow("address, empty name")
            << 3 << "x@ab.cd" << ""
            << line(colorOf(3, 1), "(10:00:00)", "{userNameColor}", "{userName}", colorOf(3, 2), mailto("x@ab.cd"));
        QTest::newRow("address and {userName}") << 3 << "x@ab.cd {userName}" << "Ann"
                                                << kindLine(3, "(10:00:00)", "Ann", mailto("x@ab.cd") + " Ann");
        QTest::newRow("empty name leaves its placeholders")
            << 3 << "hi" << ""
            << line(colorOf(3, 1), "(10:00:00)", "{userNameColor}", "{userName}", colorOf(3, 2), "hi");
    }

    void lines()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Kinds[kind - 1].format(message, QStringLiteral("(10:00:00)"), name), expected);
    }

    void linkEmailAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "no address @ here" << "no address @ here";
        QTest::newRow("one") << "to a.b-c_d@mail.example.org." << "to " + mailto("a.b-c_d@mail.example.org") + ".";
        QTest::newRow("capitals") << "ANN@EXAMPLE.COM" << mailto("ANN@EXAMPLE.COM");
        QTest::newRow("twice") << "x@ab.cd x@ab.cd" << mailto("x@ab.cd") + " " + mailto("x@ab.cd");
        QTest::newRow("two different") << "x@ab.cd, y@ef.gh" << mailto("x@ab.cd") + ", " + mailto("y@ef.gh");
        QTest::newRow("no top-level domain") << "x@localhost" << "x@localhost";
        // Each address is linked once, where it stands; the text between
        // and around them stays as it was.
        QTest::newRow("one ends another") << "mail ab@cd.ef or b@cd.ef"
                                          << "mail " + mailto("ab@cd.ef") + " or " + mailto("b@cd.ef");
        QTest::newRow("the shorter first") << "b@cd.ef, then ab@cd.ef"
                                           << mailto("b@cd.ef") + ", then " + mailto("ab@cd.ef");
        QTest::newRow("one inside another") << "x@cd.ef.gh x@cd.ef" << mailto("x@cd.ef.gh") + " " + mailto("x@cd.ef");
        QTest::newRow("adjacent") << "ab@cd.ef,b@cd.ef;ab@cd.ef" << mailto("ab@cd.ef") + "," + mailto("b@cd.ef") + ";"
                                                                    + mailto("ab@cd.ef");
        QTest::newRow("run together") << "ab@cd.efab@cd.ef" << mailto("ab@cd.efab") + "@cd.ef";
        QTest::newRow("two at signs") << "a@b.cc@d.ee" << mailto("a@b.cc") + "@d.ee";
        QTest::newRow("three times") << "x@ab.cd x@ab.cd\nx@ab.cd"
                                     << mailto("x@ab.cd") + " " + mailto("x@ab.cd") + "\n" + mailto("x@ab.cd");
        QTest::newRow("in a web address") << "http://www.example.org/u/ab@cd.ef?x=1"
                                          << "http://www.example.org/u/" + mailto("ab@cd.ef") + "?x=1";
        QTest::newRow("markup around") << "&lt;ab@cd.ef&gt; \"b@cd.ef\" &amp;ab@cd.ef<br>b@cd.ef"
                                       << "&lt;" + mailto("ab@cd.ef") + "&gt; \"" + mailto("b@cd.ef") + "\" &amp;"
                                              + mailto("ab@cd.ef") + "<br>" + mailto("b@cd.ef");
    }

    void linkEmailAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::linkEmailAddresses(text), expected);
    }

    void helpers()
    {
        QCOMPARE(newlinesToBreaks(QStringLiteral("a\nb\r\n")), QStringLiteral("a<br>b\r<br>"));
        QCOMPARE(escapeRichText(QStringLiteral("<a href=\"x\">&amp;</a>")),
                 QStringLiteral("&lt;a href=\"x\"&gt;&amp;amp;&lt;/a&gt;"));
        // Each step works on the whole line: a time text holding a later
        // placeholder is filled too.
        QCOMPARE(formatIncomingMessage("hi", "{message}", "Ann"), kindLine(3, "hi", "Ann", "hi"));
        QCOMPARE(messageTemplate(), historyMessageTemplate());
        QCOMPARE(messageTemplate(), line("{dateTimeColor}", "{dateTime}", "{userNameColor}", "{userName}",
                                         "{messageColor}", "{message}"));
    }

    // The table is read once: a changed colour shows after loadMessageColors().
    void colorsReadOnce()
    {
        setColor(QStringLiteral("Appearance/ConversationWindow/Colors/OutgoingMessageBodyColor"), QColor("#abcdef"));
        QCOMPARE(formatOutgoingMessage("hi", "t", "Bo"), kindLine(4, "t", "Bo", "hi"));
        loadMessageColors();
        QCOMPARE(formatOutgoingMessage("hi", "t", "Bo"), line(colorOf(4, 1), "t", colorOf(4, 3), "Bo", "#abcdef", "hi"));
    }

    // Without colour keys every colour is empty (the view's default); the
    // empty table is not read again for every line.
    void noColorKeys()
    {
        {
            CSettingsV2RW settings;
            for (const QString &key : ColorKeys)
                settings.remove(key);
        }
        loadMessageColors();
        for (const Kind &kind : Kinds)
            QCOMPARE(kind.format("hi", "t", "Ann"), line("", "t", "", "Ann", "", "hi"));
        setColor(QStringLiteral("Appearance/HistoryManager/Colors/HistoryIncommingMessageBodyColor"), QColor("#123456"));
        QCOMPARE(formatHistoryIncomingMessage("hi", "t", "Ann"), line("", "t", "", "Ann", "", "hi"));
        loadMessageColors();
        QCOMPARE(formatHistoryIncomingMessage("hi", "t", "Ann"), line("", "t", "", "Ann", "#123456", "hi"));
    }
};

QTEST_GUILESS_MAIN(MessageFormatTest)
#include "tst_messageformat.moc"
