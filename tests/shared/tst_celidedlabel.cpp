#include <QtTest>

#include "shared/celidedlabel.h"
#include "support/browserstub.h"
#include "support/owndisplay.h"

#include <QMenu>

namespace {
// Every width in the table is counted in characters of a fixed-pitch font.
QFont fixedFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    return font;
}
} // namespace

class CElidedLabelTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        BrowserStub::clear();
    }

    void fittedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("chars"); // width in characters (negative: in pixels)
        QTest::addColumn<int>("lines"); // height in line spacings (0: half a line)
        QTest::addColumn<QString>("expected");

        QTest::newRow("fits, mode right") << "abcdef" << int(Qt::ElideRight) << 10 << 1 << "abcdef";
        QTest::newRow("fits, mode none") << "abcdef" << int(Qt::ElideNone) << 10 << 1 << "abcdef";
        QTest::newRow("one line, right") << "abcdefghij" << int(Qt::ElideRight) << 6 << 1 << "abc...";
        QTest::newRow("one line, two chars wide") << "abcdefghij" << int(Qt::ElideRight) << 2 << 1 << "ab";
        QTest::newRow("one line, two pixels wide") << "abcdefghij" << int(Qt::ElideRight) << -2 << 1 << "abc";
        QTest::newRow("one line, two pixels, short") << "abc" << int(Qt::ElideRight) << -2 << 1 << "abc";
        QTest::newRow("lower than a line") << "abcdef" << int(Qt::ElideRight) << 10 << 0 << "";
        // Wrapped lines keep the blank that joined them to the line before.
        QTest::newRow("words over two lines") << "aaa bbb ccc" << int(Qt::ElideRight) << 8 << 2 << "aaa bbb\n ccc";
        QTest::newRow("words cut on the last line")
            << "aaa bbb ccc ddddddddd" << int(Qt::ElideRight) << 8 << 2 << "aaa bbb\n ccc ...";
        QTest::newRow("long word broken inside")
            << "abcdefghijklmnop" << int(Qt::ElideRight) << 6 << 2 << "abcdef\nghi...";
        QTest::newRow("long word fits over three lines")
            << "abcdefghijklmnop" << int(Qt::ElideRight) << 6 << 3 << "abcdef\nghijkl\nmnop";
        QTest::newRow("empty lines dropped") << "one\n\n\ntwo\n" << int(Qt::ElideRight) << 10 << 4 << "one\ntwo";
        QTest::newRow("first word wider than the line")
            << "abcdefghijkl xy" << int(Qt::ElideRight) << 6 << 3 << "abcdef\nghijkl\n xy";
        QTest::newRow("empty") << "" << int(Qt::ElideRight) << 10 << 2 << "";
    }
    void fittedText()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(int, chars);
        QFETCH(int, lines);
        QFETCH(QString, expected);
        CElidedLabel label;
        label.setFont(fixedFont());
        label.setElideMode(Qt::TextElideMode(mode));
        label.setText(text);
        const QFontMetrics fm(label.font());
        const int width = chars < 0 ? -chars : fm.horizontalAdvance(QString(chars, QLatin1Char('x')));
        const int height = lines == 0 ? fm.lineSpacing() / 2 : lines * fm.lineSpacing() + fm.xHeight();
        QCOMPARE(label.fittedText(width, height), expected);
    }

    void otherModesUseStandardEliding_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("left") << int(Qt::ElideLeft);
        QTest::newRow("middle") << int(Qt::ElideMiddle);
    }
    void otherModesUseStandardEliding()
    {
        QFETCH(int, mode);
        CElidedLabel label;
        label.setFont(fixedFont());
        label.setElideMode(Qt::TextElideMode(mode));
        label.setText(QStringLiteral("abcdefghijklmnop"));
        const QFontMetrics fm(label.font());
        const int width = fm.horizontalAdvance(QStringLiteral("abcdefgh"));
        QCOMPARE(label.fittedText(width, fm.lineSpacing()),
                 fm.elidedText(label.text(), Qt::TextElideMode(mode), width, int(label.alignment())));
    }

    void sizeHints()
    {
        CElidedLabel label;
        label.setFont(fixedFont());
        label.setText(QStringLiteral("some text"));
        const QFontMetrics fm(label.font());
        QCOMPARE(label.sizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("some text")), fm.height()));
        QCOMPARE(label.elideMode(), Qt::ElideRight);
        QCOMPARE(label.minimumSizeHint(), QSize(fm.horizontalAdvance(QStringLiteral("...")), fm.height()));
        label.setElideMode(Qt::ElideNone);
        QCOMPARE(label.minimumSizeHint(), label.sizeHint());
    }

    void drawsTheFittedText()
    {
        CElidedLabel label;
        label.setFont(fixedFont());
        label.setText(QStringLiteral("abcdefghij"));
        const QFontMetrics fm(label.font());
        label.resize(fm.horizontalAdvance(QStringLiteral("abcdef")), fm.lineSpacing());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, 30000));
        // The base label's own text stays empty: only the stored text is drawn.
        QCOMPARE(label.QLabel::text(), QString());
        QCOMPARE(label.property("text").toString(), QStringLiteral("abcdefghij"));
        QImage shot = label.grab().toImage();
        bool inked = false;
        for (int x = 0; x < shot.width() && !inked; ++x)
            for (int y = 0; y < shot.height() && !inked; ++y)
                inked = qGray(shot.pixel(x, y)) < 100;
        QVERIFY(inked);
    }

    void linkOpensOnLeftClick()
    {
        CElidedLabel label;
        label.setLink(QStringLiteral("https://www.example.com/task?id=7"));
        label.resize(300, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, 30000));
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QTRY_VERIFY(label.font().underline());
        QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{QStringLiteral("https://www.example.com/task?id=7")});
    }

    void linkOfAnotherSchemeIsRefused()
    {
        CElidedLabel label;
        label.setLink(QStringLiteral("file:///etc/passwd"));
        label.resize(300, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, 30000));
        QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        label.setLink(QStringLiteral("https://www.example.com/"));
        QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(BrowserStub::waitForCalls(1));
        QCOMPARE(BrowserStub::calls(), QStringList{QStringLiteral("https://www.example.com/")});
    }

    void copyLinkLocation()
    {
        const QString link = QStringLiteral("https://www.example.com/copied?x=1&y=2");
        CElidedLabel label;
        label.setLink(link);
        label.resize(300, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, 30000));
        QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QMenu *menu = label.findChild<QMenu *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QAction *copy = menu->actions().first();
        QCOMPARE(copy->text(), QStringLiteral("Copy link location"));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(copy).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(BrowserStub::calls(), QStringList());

        // Read back by another program, from the clipboard proper.
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        QVERIFY(xclip.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(xclip.state(), QProcess::NotRunning, 10000);
        QCOMPARE(QString::fromUtf8(xclip.readAllStandardOutput()), link);
    }

    void plainTextIgnoresClicks()
    {
        CElidedLabel label;
        label.setLink(QStringLiteral("https://www.example.com/"));
        label.setText(QStringLiteral("https://www.example.com/plain"));
        QVERIFY(!label.isLink());
        label.resize(300, 30);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, 30000));
        QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseClick(&label, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        QTest::qWait(300);
        QVERIFY(!label.findChild<QMenu *>()->isVisible());
        QCOMPARE(BrowserStub::calls(), QStringList());
    }
};

// The clipboard is the display's: one of our own keeps other tests' copies
// out of the way.
ZIRKO_OWN_DISPLAY_TEST_MAIN(CElidedLabelTest)
#include "tst_celidedlabel.moc"
