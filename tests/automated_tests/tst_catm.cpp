// The automation runner against a fixture component that answers commands
// the way the client's components do.
#include "automated_tests/catm.h"
#include "core/atcommandevent.h"
#include "core/ateventevent.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/zirkoeventmanager.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

QStringList logLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logLines << message;
}

QString logText()
{
    return logLines.join(QLatin1Char('\n'));
}

// Answers as the components do: "ping X..." with "pong X...", "click W B..."
// with "clicked W B...", "say WORDS" with WORDS; keeps every command.
class Responder : public QObject
{
public:
    Responder()
    {
        ZirkoEventManager::instance()->registerReceiver(this, ZirkoEvent::ATcommand);
    }

    QStringList commands;
    int exits = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (event->type() != QEvent::Type(ZirkoEvent::ATcommand))
            return;
        QStringList words = static_cast<ATcommandEvent *>(event)->command();
        commands << words.join(QLatin1Char(' '));
        if (words.isEmpty())
            return;
        const QString command = words.takeFirst();
        if (command == QLatin1String("exit"))
            ++exits;
        else if (command == QLatin1String("ping"))
            answer(QStringList{"pong"} + words);
        else if (command == QLatin1String("click"))
            answer(QStringList{"clicked"} + words);
        else if (command == QLatin1String("verify") && words.size() == 3)
            answer(QStringList{"say"} + words);
    }

private:
    static void answer(const QStringList &words)
    {
        ZirkoEventManager::instance()->sendEvent(new ATeventEvent(words));
    }
};

QString suffixSetting()
{
    CSettingsV2RO settings;
    settings.beginGroup("Zirko");
    return settings.value("AutomatedTestURLSuffix").toString();
}

} // namespace

class TestCATM : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_scripts = 0;

    QString writeScript(const QByteArray &text)
    {
        QFile file(m_dir.filePath(QStringLiteral("script%1.txt").arg(++m_scripts)));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }

private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        qInstallMessageHandler(capture);
    }

    void init()
    {
        logLines.clear();
    }

    void parse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");

        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("blanks only") << " \t\r\n" << QStringList();
        QTest::newRow("comment is one word") << "# a comment \n" << QStringList{"# a comment"};
        QTest::newRow("comment after blanks") << "   # indented\n" << QStringList{"# indented"};
        QTest::newRow("plain words") << "click owntile_widget start\n" << QStringList{"click", "owntile_widget", "start"};
        QTest::newRow("all six blanks separate") << "a\tb\vc\fd\re f\n" << QStringList{"a", "b", "c", "d", "e", "f"};
        QTest::newRow("no-break space is no blank") << QString("a") + QChar(0xa0) + "b\n" << QStringList{QString("a") + QChar(0xa0) + "b"};
        QTest::newRow("double quotes") << "settext memo_dialog memo \"two words\"\n"
                                       << QStringList{"settext", "memo_dialog", "memo", "two words"};
        QTest::newRow("single quotes") << "say 'it is'\n" << QStringList{"say", "it is"};
        QTest::newRow("doubled quote inside") << "\"say \"\"hi\"\"\"\n" << QStringList{"say \"hi\""};
        QTest::newRow("doubled single quote") << "'it''s'\n" << QStringList{"it's"};
        QTest::newRow("escape in double quotes") << "\"a\\\"b\"\n" << QStringList{"a\"b"};
        QTest::newRow("escape in single quotes") << "'a\\'b'\n" << QStringList{"a'b"};
        QTest::newRow("escape at word start") << "\\#x y\n" << QStringList{"#x", "y"};
        QTest::newRow("escaped blank at word start") << "\\ x\n" << QStringList{" x"};
        QTest::newRow("backslash inside a plain word") << "a\\b\n" << QStringList{"a\\b"};
        QTest::newRow("quotes inside a plain word") << "ab\"c d\"\n" << QStringList{"ab\"c", "d\""};
        QTest::newRow("hash inside a word") << "ping a#b\n" << QStringList{"ping", "a#b"};
        QTest::newRow("quoted word then text gives two") << "\"abc\"def\n" << QStringList{"abc", "def"};
        QTest::newRow("empty quoted word before blank") << "\"\" x\n" << QStringList{"", "x"};
        QTest::newRow("empty quoted word before line feed") << "x \"\"\n" << QStringList{"x", ""};
        QTest::newRow("empty quoted word at the very end") << "x \"\"" << QStringList{"x"};
        QTest::newRow("unterminated quote keeps the line feed") << "say \"open end\n" << QStringList{"say", "open end\n"};
    }

    void parse()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(CATM::parse_script_line(line), words);
    }

    void script_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("inLog");
        QTest::addColumn<int>("settleMs");

        QTest::newRow("answer goes on, then passed")
            << QByteArray("on pong fixture @next\nping fixture\nwait 5\npassed\n")
            << QStringList{"ping fixture", "exit", "exit"} << ": at [2.2] TEST PASSED" << "script complete TEST PASSED" << 300;
        QTest::newRow("wait x times out at once")
            << QByteArray("on pong @next\nwait x\nping fixture\n") << QStringList{"exit"} << "TEST FAILED (timeout)" << "" << 300;
        QTest::newRow("star matches any answer")
            << QByteArray("on * @next\nping anything at all\nwait 5\n")
            << QStringList{"ping anything at all", "exit"} << "script complete TEST PASSED" << ": at [2] matched " << 300;
        QTest::newRow("longer answer matches")
            << QByteArray("on clicked owntile_widget start @passed\nclick owntile_widget start extra\nwait 5\n")
            << QStringList{"click owntile_widget start extra", "exit"} << ": at [5.3] TEST PASSED" << ": at [5] matched " << 300;
        QTest::newRow("shorter answer does not match")
            << QByteArray("on clicked owntile_widget start @passed\nclick owntile_widget\nwait 1\n")
            << QStringList{"click owntile_widget", "exit"} << "TEST FAILED (timeout)" << ": at [3] is not matched " << 300;
        QTest::newRow("different word does not match")
            << QByteArray("on pong a @next\nping b\nwait 1\n") << QStringList{"ping b", "exit"} << "TEST FAILED (timeout)"
            << "no more wayouts, what to do? lineNo== 3" << 300;
        QTest::newRow("failed marker")
            << QByteArray("on pong fixture @failed\nping fixture\nwait 5\n") << QStringList{"ping fixture", "exit"}
            << ": at [5.2] TEST FAILED" << "" << 300;
        QTest::newRow("ignored answer keeps the deadline")
            << QByteArray("on pong fixture @ignore\nping fixture\nwait 1\n") << QStringList{"ping fixture", "exit"}
            << "TEST FAILED (timeout)" << "" << 300;
        QTest::newRow("alternatives from several on lines")
            << QByteArray("on pong a @next\non pong b @passed\nping b\nwait 5\n") << QStringList{"ping b", "exit"}
            << ": at [5.3] TEST PASSED" << "" << 300;
        QTest::newRow("markers chain wait objects")
            << QByteArray("on a @next b @passed\nwait 0\n") << QStringList{"exit"} << "TEST FAILED (timeout)"
            << "(\"a\", \"@next\", \"b\") \"@passed\"" << 300;
        QTest::newRow("marker first matches everything")
            << QByteArray("on @next\nping whatever\nwait 5\n") << QStringList{"ping whatever", "exit"}
            << "script complete TEST PASSED" << "" << 300;
        QTest::newRow("no wait passes at once")
            << QByteArray("ping fixture\n") << QStringList{"ping fixture", "exit"} << "script complete TEST PASSED" << "" << 300;
        QTest::newRow("exit stops reading")
            << QByteArray("exit now\nping fixture\n") << QStringList{"exit now"} << "" << "" << 300;
        QTest::newRow("comments and blank lines skipped")
            << QByteArray("  # comment\n\n#another\nverify memo_dialog memo x\n")
            << QStringList{"verify memo_dialog memo x", "exit"} << "script complete TEST PASSED" << "" << 300;
        QTest::newRow("unknown directive skipped")
            << QByteArray("frobnicate x\nClick a b\n\"\" x\n") << QStringList{"exit"} << "script complete TEST PASSED"
            << "unknown directive:  \"Click\"  ignored" << 300;
        QTest::newRow("an answer after the verdict adds none")
            << QByteArray("on pong fixture @passed\nping fixture\nping other\nwait 1\n")
            << QStringList{"ping fixture", "ping other", "exit"} << ": at [5.3] TEST PASSED" << "not waiting" << 1200;
        QTest::newRow("password is masked in the trace")
            << QByteArray("settext login_widget password s3cret\n")
            << QStringList{"settext login_widget password s3cret", "exit"} << "script complete TEST PASSED"
            << "\"settext\", \"login_widget\", \"password\", \"******\"" << 300;
    }

    void script()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, commands);
        QFETCH(QString, verdict);
        QFETCH(QString, inLog);
        QFETCH(int, settleMs);

        Responder responder;
        CATM runner(writeScript(script), nullptr);
        QVERIFY(!runner.isIdle());
        // The script starts with the event loop, not in the constructor.
        QVERIFY(responder.commands.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(responder.commands.size() >= commands.size(), 8000);
        // Late answers and time-outs must not add anything.
        QTest::qWait(settleMs);
        QCOMPARE(responder.commands, commands);

        const QString log = logText();
        if (!verdict.isEmpty())
            QVERIFY2(log.contains(verdict), qPrintable(log));
        if (verdict.contains("PASSED"))
            QVERIFY2(!log.contains("TEST FAILED"), qPrintable(log));
        if (verdict.contains("FAILED"))
            QVERIFY2(!log.contains("TEST PASSED"), qPrintable(log));
        if (!inLog.isEmpty())
            QVERIFY2(log.contains(inLog), qPrintable(log));
        QVERIFY(!log.contains("s3cret"));
    }

    void waitTimes_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<int>("atLeastMs");

        QTest::newRow("without time: the default wait") << QByteArray("wait\n") << "" << 300;
        QTest::newRow("seconds") << QByteArray("wait 1\n") << ": at [2.1] tm= 1000" << 1000;
        QTest::newRow("not a number is no time") << QByteArray("wait soon\n") << ": at [2.1] tm= 0" << 0;
    }

    void waitTimes()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, trace);
        QFETCH(int, atLeastMs);

        Responder responder;
        CATM runner(writeScript(script), nullptr);
        runner.setDefaultWaitMs(300);
        QElapsedTimer timer;
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(responder.exits == 1, 5000);
        QVERIFY(timer.elapsed() >= atLeastMs - 50);
        QVERIFY(logText().contains(": at [1] TEST FAILED (timeout)"));
        if (!trace.isEmpty())
            QVERIFY2(logText().contains(trace), qPrintable(logText()));
    }

    void waitWords_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("ms");

        const int most = std::numeric_limits<int>::max();
        QTest::newRow("seconds") << "5" << 5000;
        QTest::newRow("not a number") << "x" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("largest exact") << "2147483" << 2147483000;
        QTest::newRow("just above") << "2147484" << most;
        QTest::newRow("above the int range") << "3000000000" << most;
        QTest::newRow("above the 64-bit range") << "99999999999999999999999" << most;
    }

    void waitWords()
    {
        QFETCH(QString, word);
        QFETCH(int, ms);
        QCOMPARE(CATM::waitMs(word), ms);
    }

    void hugeWaitKeepsWaiting()
    {
        // Before the clamp the product overflowed and the wait ended at once.
        Responder responder;
        CATM runner(writeScript("on pong @next\nwait 3000000000\n"), nullptr);
        QTRY_VERIFY(runner.isWaiting());
        QTest::qWait(300);
        QVERIFY(runner.isWaiting());
        QCOMPARE(responder.exits, 0);
        QVERIFY2(logText().contains(": at [2.1] tm= 2147483647"), qPrintable(logText()));
    }

    void activity_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("commands");

        QTest::newRow("one a period, in order")
            << QByteArray("keyboard_activity 10 20 30\n")
            << QStringList{"keyboard_activity 10", "exit", "keyboard_activity 20", "keyboard_activity 30"};
        QTest::newRow("mouse, one value") << QByteArray("mouse_activity 7\n") << QStringList{"mouse_activity 7", "exit"};
        QTest::newRow("without a number nothing is sent") << QByteArray("keyboard_activity\n") << QStringList{"exit"};
        QTest::newRow("not a number counts as 0") << QByteArray("mouse_activity many\n")
                                                  << QStringList{"mouse_activity 0", "exit"};
        QStringList nineteen{"keyboard_activity 1", "exit"};
        QByteArray numbers;
        for (int i = 1; i <= 25; ++i) {
            numbers += ' ' + QByteArray::number(i);
            if (i > 1 && i <= 19)
                nineteen << QStringLiteral("keyboard_activity %1").arg(i);
        }
        QTest::newRow("at most 19 values") << QByteArray("keyboard_activity" + numbers + "\n") << nineteen;
    }

    void activity()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, commands);

        Responder responder;
        CATM runner(writeScript(script), nullptr);
        runner.setActivityIntervalMs(20);
        QTRY_VERIFY_WITH_TIMEOUT(responder.commands.size() >= commands.size(), 5000);
        QTest::qWait(200);
        QCOMPARE(responder.commands, commands);
    }

    void bothFeedsRunSideBySide()
    {
        Responder responder;
        CATM runner(writeScript("keyboard_activity 1 2\nmouse_activity 5 6 7\n"), nullptr);
        runner.setActivityIntervalMs(20);
        QTRY_VERIFY_WITH_TIMEOUT(responder.commands.size() >= 6, 5000);
        QTest::qWait(200);
        // A new list restarts the period for both; each value goes once.
        QCOMPARE(responder.commands.filter("keyboard_activity"), (QStringList{"keyboard_activity 1", "keyboard_activity 2"}));
        QCOMPARE(responder.commands.filter("mouse_activity"),
                 (QStringList{"mouse_activity 5", "mouse_activity 6", "mouse_activity 7"}));
    }

    void idle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("trace");

        QTest::newRow("no script") << QString() << QStringList{"CATM::CATM: at [1] return"};
        QTest::newRow("missing file") << m_dir.filePath("missing.txt")
                                      << QStringList{"CATM::CATM: unable to locate test ", "CATM::CATM: at [2] return"};
        QTest::newRow("not readable") << m_dir.path()
                                      << QStringList{"CATM::CATM: unable to open script ", "CATM::CATM: at [3] return"};
    }

    void idle()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, trace);

        Responder responder;
        CATM runner(path, nullptr);
        QVERIFY(runner.isIdle());
        QTest::qWait(100);
        QVERIFY(responder.commands.isEmpty());
        for (const QString &line : trace)
            QVERIFY2(logText().contains(line), qPrintable(logText()));
        QVERIFY(!ZirkoEventManager::instance()->receivers(ZirkoEvent::ATevent).contains(&runner));
    }

    void networkBlock()
    {
        Responder responder;
        {
            CATM runner(writeScript("network block\non pong @next\nwait 5\nnetwork\nnetwork unblock\nnetwork block\n"
                                    "wait 5\n"),
                        nullptr);
            QTRY_VERIFY(runner.isWaiting());
            QCOMPARE(suffixSetting(), QStringLiteral(".nonexisting"));
            ZirkoEventManager::instance()->sendEvent(new ATeventEvent({"pong"}));
            // Unblocked and blocked again, waiting once more.
            QTRY_VERIFY(logText().count("blocked == true") == 2);
            QVERIFY(logText().contains("blocked == false"));
            QCOMPARE(suffixSetting(), QStringLiteral(".nonexisting"));
            QVERIFY(runner.isWaiting());
        }
        // The block ends with the run that set it.
        QCOMPARE(suffixSetting(), QString());
    }

    void blockLeftBehindIsCleared()
    {
        {
            CSettingsV2RW settings;
            settings.beginGroup("Zirko");
            settings.setValue("AutomatedTestURLSuffix", ".nonexisting");
        }
        QCOMPARE(suffixSetting(), QStringLiteral(".nonexisting"));
        Responder responder;
        CATM runner(writeScript("ping fixture\n"), nullptr);
        QTRY_COMPARE(responder.exits, 1);
        QCOMPARE(suffixSetting(), QString());
    }
};

QTEST_MAIN(TestCATM)
#include "tst_catm.moc"
