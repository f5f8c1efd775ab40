#include <QtTest>

#include "shared/cclearlineedit.h"
#include "shared/clineedit.h"
#include "shared/csearchlineedit.h"
#include "support/owndisplay.h"

#include <QClipboard>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
QString darkColour()
{
    return QApplication::palette().color(QPalette::Dark).name();
}

// A window with the edit and a second field that can take the focus away.
struct Window
{
    explicit Window(QLineEdit *edit)
        : edit(edit)
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(other);
        layout->addWidget(edit);
        widget.show();
        widget.activateWindow();
    }
    bool ready() { return QTest::qWaitForWindowActive(&widget); }
    bool focusEdit()
    {
        edit->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return edit->hasFocus(); });
    }
    bool leaveEdit()
    {
        other->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([this] { return !edit->hasFocus(); });
    }

    QWidget widget;
    QLineEdit *other = new QLineEdit(&widget);
    QLineEdit *edit;
};

// A list behind a proxy model, as the search edits filter them.
struct FilteredList
{
    explicit FilteredList(const QStringList &rows)
        : source(rows)
    {
        proxy.setSourceModel(&source);
    }
    QStringListModel source;
    QSortFilterProxyModel proxy;
};

QToolButton *clearButton(QLineEdit *edit)
{
    return edit->findChild<QToolButton *>(QStringLiteral("clearButton"));
}
} // namespace

class LineEditsTest : public QObject
{
    Q_OBJECT
private slots:
    void clearButtonFollowsTyping()
    {
        auto *edit = new CClearLineEdit;
        Window window(edit);
        QVERIFY(window.ready());
        QToolButton *button = clearButton(edit);
        QVERIFY(button);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->styleSheet(), QStringLiteral("border: none;"));

        edit->setText(QStringLiteral("set by the program"));
        QVERIFY(!button->isVisible());

        QVERIFY(window.focusEdit());
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QVERIFY(button->isVisible());
        QVERIFY(!button->icon().isNull());
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!button->isVisible());

        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!button->isVisible());

        // Escape is the button's shortcut while it shows.
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_COMPARE(edit->text(), QString());
        QVERIFY(!button->isVisible());
    }

    void placeholderAndFocus()
    {
        auto *edit = new CSearchLineEdit;
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.leaveEdit());
        QCOMPARE(edit->text(), QStringLiteral("Quick search"));
        QVERIFY(edit->font().italic());
        QCOMPARE(edit->styleSheet(), QStringLiteral("QLineEdit { color: %1; } ").arg(darkColour()));

        QVERIFY(window.focusEdit());
        QCOMPARE(edit->text(), QString());
        QVERIFY(!edit->font().italic());
        QCOMPARE(edit->styleSheet(), QString());

        QVERIFY(window.leaveEdit());
        QTRY_COMPARE(edit->text(), QStringLiteral("Quick search"));
        QVERIFY(edit->font().italic());
    }

    void typingFiltersTheModel()
    {
        FilteredList list({"alpha", "beta", "gamma", "abacus"});
        QSortFilterProxyModel &proxy = list.proxy;
        auto *edit = new CSearchLineEdit;
        edit->setModel(&proxy);
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.focusEdit());

        QTest::keyClicks(edit, QStringLiteral("ab"));
        QCOMPARE(proxy.filterRegExp().pattern(), QStringLiteral("ab"));
        QCOMPARE(proxy.rowCount(), 1);
        QVERIFY(clearButton(edit)->isVisible());

        QTest::mouseClick(clearButton(edit), Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
        QVERIFY(!clearButton(edit)->isVisible());
        QCOMPARE(proxy.filterRegExp().pattern(), QString());
        QCOMPARE(proxy.rowCount(), 4);

        QVERIFY(window.leaveEdit());
        QTRY_COMPARE(edit->text(), QStringLiteral("Quick search"));
        // The placeholder is never a filter.
        QCOMPARE(proxy.rowCount(), 4);
    }

    void leavingKeepsATypedFilter()
    {
        FilteredList list({"alpha", "beta"});
        QSortFilterProxyModel &proxy = list.proxy;
        auto *edit = new CSearchLineEdit;
        edit->setModel(&proxy);
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.focusEdit());
        QTest::keyClicks(edit, QStringLiteral("be"));
        QVERIFY(window.leaveEdit());
        QCOMPARE(edit->text(), QStringLiteral("be"));
        QVERIFY(!edit->font().italic());
        QCOMPARE(proxy.rowCount(), 1);
        // Coming back keeps it too.
        QVERIFY(window.focusEdit());
        QCOMPARE(edit->text(), QStringLiteral("be"));
    }

    void emptyModelDisablesTheEdit()
    {
        QStandardItemModel source;
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&source);
        CSearchLineEdit edit;
        edit.setModel(&proxy);
        QVERIFY(!edit.isEnabled());

        source.appendRow(new QStandardItem(QStringLiteral("one")));
        QVERIFY(edit.isEnabled());
        source.removeRows(0, 1);
        QVERIFY(edit.isEnabled()); // until the next reset or binding
        source.clear();
        QVERIFY(!edit.isEnabled());

        source.appendRow(new QStandardItem(QStringLiteral("two")));
        QVERIFY(edit.isEnabled());
        source.removeRows(0, 1);
        edit.setModel(&proxy);
        QVERIFY(!edit.isEnabled());
    }

    void rebindingLeavesTheOldModel()
    {
        FilteredList firstList({"alpha"});
        FilteredList secondList({"beta", "bravo"});
        QSortFilterProxyModel &first = firstList.proxy;
        QSortFilterProxyModel &second = secondList.proxy;
        auto *edit = new CSearchLineEdit;
        edit->setModel(&first);
        edit->setModel(&second);
        QCOMPARE(edit->model(), &second);
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.focusEdit());
        QTest::keyClicks(edit, QStringLiteral("br"));
        QCOMPARE(second.rowCount(), 1);
        QCOMPARE(first.filterRegExp().pattern(), QString());
        edit->setModel(nullptr);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(second.filterRegExp().pattern(), QStringLiteral("br"));
    }

    void destroyedModelLeavesTheEditWorking()
    {
        QStringListModel source({"alpha"});
        auto *proxy = new QSortFilterProxyModel;
        proxy->setSourceModel(&source);
        auto *edit = new CSearchLineEdit;
        edit->setModel(proxy);
        Window window(edit);
        QVERIFY(window.ready());
        delete proxy;
        QCOMPARE(edit->model(), nullptr);
        QVERIFY(window.focusEdit());
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QTest::mouseClick(clearButton(edit), Qt::LeftButton);
        QCOMPARE(edit->text(), QString());
        QVERIFY(window.leaveEdit());
        QTRY_COMPARE(edit->text(), QStringLiteral("Quick search"));
        QVERIFY(edit->isEnabled());
    }

    void ownersStyleSheetLastsUntilTheNextFocusChange()
    {
        auto *edit = new CSearchLineEdit;
        Window window(edit);
        QVERIFY(window.ready());
        const QString owners = QStringLiteral("QLineEdit { background: yellow; }");
        edit->setStyleSheet(owners);
        QVERIFY(window.focusEdit());
        QCOMPARE(edit->styleSheet(), QString()); // the one saved at construction
        QVERIFY(window.leaveEdit());
        QTRY_COMPARE(edit->styleSheet(), QStringLiteral("QLineEdit { color: %1; } ").arg(darkColour()));
    }

    void disabledCharacters_data()
    {
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("tip");
        QTest::newRow("hash refused") << "#%" << int(Qt::Key_NumberSign) << "#" << "ab" << true;
        QTest::newRow("percent refused") << "#%" << int(Qt::Key_Percent) << "%" << "ab" << true;
        QTest::newRow("letter passes") << "#%" << int(Qt::Key_C) << "c" << "abc" << false;
        QTest::newRow("letter case ignored") << "xyZ" << int(Qt::Key_Z) << "z" << "ab" << true;
        QTest::newRow("no restriction") << "" << int(Qt::Key_NumberSign) << "#" << "ab#" << false;
    }
    void disabledCharacters()
    {
        QFETCH(QString, disabled);
        QFETCH(int, key);
        QFETCH(QString, keyText);
        QFETCH(QString, expected);
        QFETCH(bool, tip);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        auto *edit = new CLineEdit;
        edit->setDisabledChars(disabled);
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.focusEdit());
        edit->setText(QStringLiteral("ab"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
        QApplication::sendEvent(edit, &press);
        QCOMPARE(edit->text(), expected);
        if (tip) {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(),
                     QStringLiteral("<p align=\"center\"><b></>Zirko Preferences</p>\n"
                                    "'Computer name' contains characters which are not allowed\n"
                                    "Characters which are not allowed include:'%1'").arg(disabled));
        } else {
            QTest::qWait(100);
            QVERIFY(!QToolTip::isVisible());
        }
    }

    void keysWithoutTextAndPastePass()
    {
        auto *edit = new CLineEdit;
        edit->setDisabledChars(QStringLiteral("#%"));
        Window window(edit);
        QVERIFY(window.ready());
        QVERIFY(window.focusEdit());
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QTest::keyClick(edit, Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0);
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Shift);
        QVERIFY(!QToolTip::isVisible());

        QApplication::clipboard()->setText(QStringLiteral("#1%"));
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(edit->text(), QStringLiteral("ab#1%"));
        edit->setText(QStringLiteral("set#"));
        QCOMPARE(edit->text(), QStringLiteral("set#"));
    }
};

// Focus, tool tips and the clipboard belong to the display: one of our own.
ZIRKO_OWN_DISPLAY_TEST_MAIN(LineEditsTest)
#include "tst_lineedits.moc"
