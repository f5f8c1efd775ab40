#include <QtTest>

#include <QMimeData>
#include <QTextBlock>

#include "core/configv2.h"
#include "support/testsupport.h"
#include "teamroom/cmessageedit.h"

using States = QList<CMessageEdit::State>;
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {
States reportedStates(const QSignalSpy &spy)
{
    States result;
    for (const QList<QVariant> &arguments : spy)
        result << arguments.at(0).value<CMessageEdit::State>();
    return result;
}

// Pastes as a drop or the clipboard would.
class PastingEdit : public CMessageEdit
{
public:
    using CMessageEdit::insertFromMimeData;
};

void typeAtEnd(CMessageEdit &edit, const QString &text)
{
    edit.setPlainText(text);
    edit.moveCursor(QTextCursor::End);
}
} // namespace

class MessageEditTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("after");
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "enterPressed" << "hi";
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << ctrl << "ctrlEnterPressed" << "hi";
        QTest::newRow("Ctrl+Shift+Return") << int(Qt::Key_Return) << (ctrl | Qt::ShiftModifier) << "ctrlEnterPressed"
                                           << "hi";
        QTest::newRow("Ctrl+Alt+Return") << int(Qt::Key_Return) << (ctrl | Qt::AltModifier) << "ctrlEnterPressed"
                                         << "hi";
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString()
                                      << "hi";
        QTest::newRow("Alt+Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::AltModifier) << QString()
                                    << "hi";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << QString()
                                      << "hi\n";
        QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << "escPressed" << "hi";
    }
    // Return and Esc become signals and never edit; keypad Enter is a line
    // break like any other key's editing.
    void keys()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, signal);
        QFETCH(QString, after);
        CMessageEdit edit;
        typeAtEnd(edit, QStringLiteral("hi"));
        QSignalSpy enter(&edit, &CMessageEdit::enterPressed);
        QSignalSpy ctrlEnter(&edit, &CMessageEdit::ctrlEnterPressed);
        QSignalSpy esc(&edit, &CMessageEdit::escPressed);
        QTest::keyClick(&edit, Qt::Key(key), modifiers);
        QCOMPARE(enter.count(), signal == QLatin1String("enterPressed") ? 1 : 0);
        QCOMPARE(ctrlEnter.count(), signal == QLatin1String("ctrlEnterPressed") ? 1 : 0);
        QCOMPARE(esc.count(), signal == QLatin1String("escPressed") ? 1 : 0);
        QCOMPARE(edit.toPlainText(), after);
    }

    void states_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<States>("reported");
        QTest::addColumn<bool>("pauseTimer");
        QTest::newRow("first character") << QString() << int(Qt::Key_H) << States{} << true;
        QTest::newRow("typing on") << "hi" << int(Qt::Key_X) << States{CMessageEdit::Composing} << true;
        QTest::newRow("last character deleted") << "h" << int(Qt::Key_Backspace)
                                                << States{CMessageEdit::Composing, CMessageEdit::Cleared} << false;
        QTest::newRow("only blanks") << " \n\t " << int(Qt::Key_Left) << States{CMessageEdit::Cleared} << false;
        QTest::newRow("Return on a word") << "hi" << int(Qt::Key_Return) << States{CMessageEdit::Composing} << true;
    }
    // A press reports Composing when the text before the key is not blank;
    // a release reports Cleared on a blank edit, else (re)starts the pause.
    void states()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(States, reported);
        QFETCH(bool, pauseTimer);
        CMessageEdit edit;
        typeAtEnd(edit, before);
        QSignalSpy spy(&edit, &CMessageEdit::stateChanged);
        QTest::keyClick(&edit, Qt::Key(key));
        QCOMPARE(reportedStates(spy), reported);
        auto *timer = edit.findChild<QTimer *>();
        QCOMPARE(timer->isActive(), pauseTimer);
        if (pauseTimer)
            QCOMPARE(timer->interval(), CMessageEdit::PauseMs);
    }

    // The pause comes 5 s after the last release, once; every release
    // starts it again, and deactivate() stops it without a report.
    void pause()
    {
        CMessageEdit edit;
        QSignalSpy spy(&edit, &CMessageEdit::stateChanged);
        QTest::keyClick(&edit, Qt::Key_H);
        auto *timer = edit.findChild<QTimer *>();
        QVERIFY(timer->isActive());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(spy.wait(CMessageEdit::PauseMs + 5000));
        QVERIFY(clock.elapsed() >= CMessageEdit::PauseMs - 20);
        QCOMPARE(reportedStates(spy), States{CMessageEdit::Paused});
        QVERIFY(!timer->isActive());

        QTest::keyPress(&edit, Qt::Key_I);
        QTest::keyRelease(&edit, Qt::Key_I);
        QVERIFY(timer->isActive());
        QTest::keyPress(&edit, Qt::Key_I);
        QVERIFY(timer->isActive()); // a press leaves it running
        timer->setInterval(1);
        QTest::keyRelease(&edit, Qt::Key_I);
        QCOMPARE(timer->interval(), CMessageEdit::PauseMs);
        QVERIFY(timer->remainingTime() > CMessageEdit::PauseMs - 1000);
        edit.deactivate();
        QVERIFY(!timer->isActive());
        QCOMPARE(reportedStates(spy), (States{CMessageEdit::Paused, CMessageEdit::Composing, CMessageEdit::Composing}));
    }

    // Text from outside the keyboard reports nothing until the next release.
    void outsideChanges()
    {
        PastingEdit edit;
        QSignalSpy spy(&edit, &CMessageEdit::stateChanged);
        edit.insertNewLine();
        QCOMPARE(edit.toPlainText(), QStringLiteral("\n"));
        QVERIFY(edit.isEmpty());
        QMimeData rich;
        rich.setHtml(QStringLiteral("<b>bold</b> <a href=\"file:///x\">link</a>"));
        rich.setText(QStringLiteral("bold link"));
        edit.insertFromMimeData(&rich);
        QVERIFY(spy.isEmpty());
        QCOMPARE(edit.toPlainText(), QStringLiteral("\nbold link"));
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY(!it.fragment().charFormat().isAnchor());
                QVERIFY(it.fragment().charFormat().fontWeight() <= QFont::Normal);
            }
        }
    }

    void blank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blanks and breaks") << " \n\t \n" << true;
        QTest::newRow("no-break space") << QString(QChar(0xa0)) << true;
        QTest::newRow("a word among blanks") << " \n x " << false;
    }
    void blank()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        CMessageEdit edit;
        edit.setPlainText(text);
        QCOMPARE(edit.isEmpty(), blank);
        QCOMPARE(edit.isEmpty(), edit.toPlainText().simplified().isEmpty());
    }
};

QTEST_MAIN(MessageEditTest)
#include "tst_messageedit.moc"
