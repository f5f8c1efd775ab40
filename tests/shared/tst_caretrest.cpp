#include <QtTest>

#include <QLineEdit>
#include <QStyleHints>

#include "shared/ccaretrest.h"

// The caret stops blinking after a spell without input and blinks again at
// the next key or click; whatever blinking the desktop set comes back.
class CaretRestTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QApplication::setCursorFlashTime(1000); }

    void wakesOn_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("key") << "key";
        QTest::newRow("click") << "click";
    }
    void wakesOn()
    {
        QFETCH(QString, input);
        QLineEdit field;
        field.show();
        field.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        CCaretRest rest(50);
        QTRY_VERIFY(rest.isResting());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);

        if (input == QLatin1String("key"))
            QTest::keyClick(&field, Qt::Key_A);
        else
            QTest::mouseClick(&field, Qt::LeftButton);
        QVERIFY(!rest.isResting());
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
        // And rests again after the next spell.
        QTRY_VERIFY(rest.isResting());
    }

    // The blinking comes back when the watcher goes.
    void restoredWhenGone()
    {
        {
            CCaretRest rest(50);
            QTRY_VERIFY(rest.isResting());
            QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        }
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 1000);
    }
};

QTEST_MAIN(CaretRestTest)
#include "tst_caretrest.moc"
