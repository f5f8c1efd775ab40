// The history window, in process: opening it for a partner, the calendar's
// marked days, the find bar, the search in all history with its hits and
// marked matches, and which way of closing keeps the settings.
#include <QtTest>

#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeView>

#include "historyfixture.h"
#include "shared/ctextbrowser.h"
#include "support/testsupport.h"
#include "teamroom/history/chistorymanager.h"
#include "teamroom/history/chistoryreader.h"
#include "teamroom/history/chistorysearchthread.h"
#include "teamroom/history/cjidmodel.h"

using namespace HistoryFixture;

namespace {

const QString Bob = QStringLiteral("bob@x.org");
const QString Ann = QStringLiteral("ann@x.org");
// 2014-05-13 16:53:20 and 2014-05-11 03:00:00 UTC.
const quint32 Newest = 1400000000;
const quint32 Older = 1399777200;

template<typename T>
T *part(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// The texts of the document the highlighter paints yellow.
QStringList yellowTexts(QTextDocument *document)
{
    QStringList texts;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.background().color() == QColor(Qt::yellow))
                texts << block.text().mid(range.start, range.length);
        }
    }
    return texts;
}

bool hasYellowMatch(QTextDocument *document)
{
    return !yellowTexts(document).isEmpty();
}

// A conversation of more records than a page holds.
QByteArray longConversation()
{
    QByteArray bytes;
    for (int n = 0; n < 1200; ++n)
        bytes += record(Newest + n, n % 2 ? '<' : '>', QStringLiteral("m%1 ").arg(n, 4, 10, QLatin1Char('0')));
    return bytes;
}

bool inUserFile(const QString &key)
{
    return TestSupport::readIniFile(TestSupport::configDir() + QStringLiteral("/KVX.conf")).contains(key);
}

} // namespace

class HistoryManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setUp();
        // The newest conversation is the last one written.
        CHistoryReader::setCreationTimeSource([](const QFileInfo &file) {
            return QDateTime::fromSecsSinceEpoch(file.fileName().toLongLong(), Qt::UTC);
        });
        writeFile(partnerFolder(Bob) + QStringLiteral("/%1").arg(Older),
                  record(Older, '<', "older day word") + record(Older + 5, '>', "my answer"),
                  QDateTime::fromSecsSinceEpoch(Older + 5));
        writeFile(partnerFolder(Bob) + QStringLiteral("/%1").arg(Newest),
                  record(Newest, '<', "newest words: word") + record(Newest + 1, '>', "a word back"),
                  QDateTime::fromSecsSinceEpoch(Newest + 1));
        writeFile(partnerFolder(Ann) + QStringLiteral("/%1").arg(Newest), record(Newest, '<', "ann word"));
        writeFile(partnerFolder(Ann) + QStringLiteral("/%1").arg(Newest + 100), record(Newest, '<', "ann sword"));
        QDir().mkpath(historyRoot() + "/Bad@X.ORG");
        writeFile(historyRoot() + "/Bad@X.ORG/1", record(1, '<', "word"));
        CJidModel::setUserName(Bob, QStringLiteral("<b>Bob &amp; Co</b>"));
    }

    // Bob is selected, the newest day is shown and its month's days with
    // conversations are marked.
    void openForPartner()
    {
        CHistoryManager window;
        QCOMPARE(window.windowTitle(), QStringLiteral("History - Zirko Team"));
        QVERIFY(window.windowFlags().testFlag(Qt::Window));
        auto *jidView = part<QTreeView>(&window, "jidView");
        QCOMPARE(jidView->model()->rowCount(), 2);
        // Sorted by the shown names: "<b>Bob &amp; Co</b>" before "ann@x.org".
        QCOMPARE(jidView->model()->index(0, 0).data(55).toString(), Bob);
        QCOMPARE(jidView->model()->index(1, 0).data(55).toString(), Ann);
        window.setJid(Bob);
        window.show();
        window.loadHistory();
        QCOMPARE(jidView->currentIndex().data(55).toString(), Bob);
        auto *calendar = part<QCalendarWidget>(&window, "calendarWidget");
        QCOMPARE(calendar->selectedDate(), QDate(2014, 5, 13));
        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("newest words"), 20000);
        QVERIFY(!browser->toPlainText().contains("older day"));
        // The partner's name is text, never markup or a mnemonic.
        QVERIFY(browser->toPlainText().contains("<b>Bob &amp; Co</b>"));
        QCOMPARE(QAccessible::queryAccessibleInterface(part<QRadioButton>(&window, "currentJidCheck"))
                     ->text(QAccessible::Name),
                 QStringLiteral("<b>Bob &amp; Co</b>"));
        for (int day = 1; day <= 31; ++day) {
            const QColor expected = day == 11 || day == 13 ? QColor(Qt::yellow) : QColor(Qt::white);
            QCOMPARE(calendar->dateTextFormat(QDate(2014, 5, day)).background().color(), expected);
        }
        // A picture of the calendar shows the marks.
        const QImage picture = calendar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int yellow = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                yellow += picture.pixel(x, y) == qRgb(255, 255, 0);
        QVERIFY2(yellow > 50, qPrintable(QString::number(yellow)));

        // Another day shows that day's conversation.
        calendar->setSelectedDate(QDate(2014, 5, 11));
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("older day"), 20000);
        QVERIFY(!browser->toPlainText().contains("newest words"));
        // Turning the page marks that month.
        calendar->setCurrentPage(2014, 6);
        QCOMPARE(calendar->dateTextFormat(QDate(2014, 6, 11)).background().color(), QColor(Qt::white));
    }

    void unknownPartner()
    {
        CHistoryManager window;
        window.setJid(QStringLiteral("zed@x.org"));
        window.show();
        window.loadHistory();
        QCOMPARE(window.jid(), QStringLiteral("zed@x.org"));
        QVERIFY(!part<QTreeView>(&window, "jidView")->currentIndex().isValid());
        QVERIFY(part<CTextBrowser>(&window, "textBrowser")->toPlainText().isEmpty());
        QCOMPARE(part<QRadioButton>(&window, "currentJidCheck")->text(), QStringLiteral("zed@x.org"));
    }

    void findBar()
    {
        CHistoryManager window;
        window.setJid(Bob);
        window.show();
        window.loadHistory();
        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("newest words"), 20000);
        auto *field = part<QLineEdit>(&window, "historySearchLineEdit");
        auto *next = part<QToolButton>(&window, "nextButton");
        auto *previous = part<QToolButton>(&window, "previousButton");
        QVERIFY(!next->isEnabled() && !previous->isEnabled());
        QTest::keyClicks(field, "word");
        QVERIFY(field->styleSheet().contains("#b0fdba", Qt::CaseInsensitive));
        QVERIFY(next->isEnabled());
        QVERIFY(!previous->isEnabled());
        next->click();
        QVERIFY(previous->isEnabled());
        QTest::keyClicks(field, "zzz");
        QVERIFY(field->styleSheet().contains("#ff5b66", Qt::CaseInsensitive));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->styleSheet(), QString());
        QVERIFY(!next->isEnabled() && !previous->isEnabled());
    }

    // Four files: one hit each; an opened hit shows its matches in yellow
    // while the Search tab is current.
    void searchAllHistory()
    {
        CHistoryManager window;
        window.setJid(Bob);
        window.show();
        auto *tabs = part<QTabWidget>(&window, "tabWidget");
        tabs->setCurrentIndex(0);
        QVERIFY(part<QWidget>(&window, "Tab_1")->isEnabled());
        auto *field = part<QLineEdit>(&window, "bigSearchLineEdit");
        auto *button = part<QPushButton>(&window, "searchButton");
        QTest::keyClicks(field, "   ");
        QVERIFY(!button->isEnabled());
        field->clear();
        QTest::keyClicks(field, "word");
        QVERIFY(button->isEnabled());
        part<QRadioButton>(&window, "searchInAllHistoryCheck")->setChecked(true);
        button->click();
        auto *hits = part<QTreeView>(&window, "bigSearchView");
        QTRY_VERIFY_WITH_TIMEOUT(hits->model() && hits->model()->rowCount() == 5, 20000);
        QTRY_VERIFY(!part<QProgressBar>(&window, "progressBar")->isVisible());

        // Limited to Bob, whole words: his two files.
        part<QRadioButton>(&window, "currentJidCheck")->setChecked(true);
        part<QCheckBox>(&window, "bigSearchCompleteWordCheck")->setChecked(true);
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(hits->model()->rowCount(), 2, 20000);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(hits->model()->index(row, 0).data(55).toString(), Bob);
        // Day, month and year (the stored format once read minutes as the month).
        QStringList days{hits->model()->index(0, 1).data().toString(), hits->model()->index(1, 1).data().toString()};
        days.sort();
        QCOMPARE(days, (QStringList{"11.05.2014", "13.05.2014"}));

        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        hits->setCurrentIndex(hits->model()->index(0, 0));
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("word"), 20000);
        QVERIFY(hasYellowMatch(browser->document()));
        tabs->setCurrentIndex(1);
        QVERIFY(!hasYellowMatch(browser->document()));
        tabs->setCurrentIndex(0);
        QVERIFY(hasYellowMatch(browser->document()));
    }

    // A long conversation is shown a page at a time, turned with Earlier and
    // Later; a short one shows no page row.
    void pagesOfALongConversation()
    {
        const QString Long = QStringLiteral("long@x.org");
        writeFile(partnerFolder(Long) + QStringLiteral("/%1").arg(Newest), longConversation());
        CHistoryManager window;
        window.setJid(Long);
        window.show();
        window.loadHistory();
        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        auto *earlier = part<QPushButton>(&window, "earlierButton");
        auto *later = part<QPushButton>(&window, "laterButton");
        auto *label = part<QLabel>(&window, "pageLabel");
        const auto shows = [browser](int first, int last) {
            const QString text = browser->toPlainText();
            return text.contains(QStringLiteral("m%1 ").arg(first, 4, 10, QLatin1Char('0')))
                   && text.contains(QStringLiteral("m%1 ").arg(last, 4, 10, QLatin1Char('0')))
                   && !text.contains(QStringLiteral("m%1 ").arg(first - 1, 4, 10, QLatin1Char('0')))
                   && !text.contains(QStringLiteral("m%1 ").arg(last + 1, 4, 10, QLatin1Char('0')));
        };
        QTRY_VERIFY_WITH_TIMEOUT(shows(0, 499), 20000);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Page 1"));
        QVERIFY(!earlier->isEnabled());
        QVERIFY(later->isEnabled());
        QTest::mouseClick(later, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shows(500, 999), 20000);
        QCOMPARE(label->text(), QStringLiteral("Page 2"));
        QTRY_VERIFY(later->isEnabled());
        QTest::mouseClick(later, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shows(1000, 1199), 20000);
        QCOMPARE(label->text(), QStringLiteral("Page 3"));
        QVERIFY(!later->isEnabled());
        QVERIFY(earlier->isEnabled());
        QTest::mouseClick(earlier, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shows(500, 999), 20000);
        QCOMPARE(label->text(), QStringLiteral("Page 2"));

        window.setJid(Bob);
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("newest words"), 20000);
        QVERIFY(!label->isVisible() && !earlier->isVisible() && !later->isVisible());
        QDir(partnerFolder(Long)).removeRecursively();
    }

    // A choice that finds nothing to show, made while a long conversation
    // loads, shows nothing: not that conversation, and no page row.
    void choiceFindingNothing_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("a partner without conversations") << 0;
        QTest::newRow("a day without conversations") << 1;
        QTest::newRow("a search hit whose file is gone") << 2;
    }

    void choiceFindingNothing()
    {
        QFETCH(int, choice);
        const QString Long = QStringLiteral("long@x.org");
        const QString None = QStringLiteral("none@x.org");
        const QString Gone = QStringLiteral("gone@x.org");
        writeFile(partnerFolder(Long) + QStringLiteral("/%1").arg(Newest), longConversation());
        writeFile(partnerFolder(None) + QStringLiteral("/notes"), "no conversation");
        const QString gone =
            writeFile(partnerFolder(Gone) + QStringLiteral("/%1").arg(Older), record(Older, '<', "vanishing"));
        CHistoryManager window;
        window.show();
        auto *reader = window.findChild<CHistoryReader *>();
        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        auto *hits = part<QTreeView>(&window, "bigSearchView");
        if (choice == 2) {
            part<QTabWidget>(&window, "tabWidget")->setCurrentIndex(0);
            QTest::keyClicks(part<QLineEdit>(&window, "bigSearchLineEdit"), "vanishing");
            part<QRadioButton>(&window, "searchInAllHistoryCheck")->setChecked(true);
            part<QPushButton>(&window, "searchButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(hits->model() && hits->model()->rowCount() == 1, 20000);
            QVERIFY(QFile::remove(gone));
        }
        window.setJid(Long);
        QVERIFY(reader->isLoading());
        switch (choice) {
        case 0:
            window.setJid(None);
            QCOMPARE(part<QTreeView>(&window, "jidView")->currentIndex().data(55).toString(), None);
            break;
        case 1:
            part<QCalendarWidget>(&window, "calendarWidget")->setSelectedDate(QDate(2014, 5, 1));
            break;
        case 2:
            hits->setCurrentIndex(hits->model()->index(0, 0));
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!reader->isLoading(), 20000);
        QCoreApplication::processEvents(); // the end of the long conversation's run, queued
        QCOMPARE(browser->toPlainText(), QString());
        QVERIFY(!part<QLabel>(&window, "pageLabel")->isVisible());
        QVERIFY(!part<QPushButton>(&window, "laterButton")->isVisible());
        QVERIFY(!part<QPushButton>(&window, "laterButton")->isEnabled());
        for (const QString &jid : {Long, None, Gone})
            QDir(partnerFolder(jid)).removeRecursively();
    }

    // Search pressed again while a search runs: the second search replaces
    // the first, whose hits and marks never show, also when the second one
    // finds nothing.
    void searchAgainWhileOneRuns_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("found");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("the second word is found") << "beta" << 1 << QStringList{"beta"};
        QTest::newRow("the second word is not") << "gamma" << 0 << QStringList();
    }

    void searchAgainWhileOneRuns()
    {
        QFETCH(QString, second);
        QFETCH(int, found);
        QFETCH(QStringList, marked);
        // Many files of the first word, so that its search still runs when
        // Search is pressed again.
        const QString Many = QStringLiteral("many@x.org");
        const QString Both = QStringLiteral("both@x.org");
        for (int n = 0; n < 1500; ++n)
            writeFile(partnerFolder(Many) + QStringLiteral("/%1").arg(1000000 + n), record(1000000 + n, '<', "alpha"));
        writeFile(partnerFolder(Both) + QStringLiteral("/%1").arg(Newest), record(Newest, '<', "alpha and beta"));
        CHistoryManager window;
        window.show();
        part<QTabWidget>(&window, "tabWidget")->setCurrentIndex(0);
        part<QRadioButton>(&window, "searchInAllHistoryCheck")->setChecked(true);
        part<QCheckBox>(&window, "bigSearchCaseCheck")->setChecked(false);
        part<QCheckBox>(&window, "bigSearchCompleteWordCheck")->setChecked(false);
        auto *field = part<QLineEdit>(&window, "bigSearchLineEdit");
        auto *button = part<QPushButton>(&window, "searchButton");
        auto *progress = part<QProgressBar>(&window, "progressBar");
        auto *hits = part<QTreeView>(&window, "bigSearchView");
        QTest::keyClicks(field, "alpha");
        button->click();
        auto *first = window.findChild<CHistorySearchThread *>();
        QVERIFY(first);
        // The first search waits in its progress report while Search is
        // pressed again.
        bool pressedAgain = false;
        connect(first, &CHistorySearchThread::progress, this, [&](int) {
                if (pressedAgain)
                    return;
                pressedAgain = true;
                field->clear();
                QTest::keyClicks(field, second);
                button->click();
            }, Qt::BlockingQueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(pressedAgain, 20000);
        // Both searches ended and are gone: the first's end came too.
        QTRY_VERIFY_WITH_TIMEOUT(window.findChildren<CHistorySearchThread *>().isEmpty(), 20000);
        QCoreApplication::processEvents();
        QVERIFY(!progress->isVisible());
        QCOMPARE(field->text(), second);
        QCOMPARE(hits->model() ? hits->model()->rowCount() : 0, found);
        for (int row = 0; row < found; ++row)
            QCOMPARE(hits->model()->index(row, 0).data(55).toString(), Both);
        // The conversation holding both words marks the second only.
        auto *browser = part<CTextBrowser>(&window, "textBrowser");
        window.setJid(Both);
        QTRY_VERIFY_WITH_TIMEOUT(browser->toPlainText().contains("alpha and beta"), 20000);
        QCOMPARE(yellowTexts(browser->document()), marked);
        for (const QString &jid : {Many, Both})
            QDir(partnerFolder(jid)).removeRecursively();
    }

    // Only the frame's close writes the settings; Close (reject) does not.
    void closingKeepsSettings()
    {
        const QString key = QStringLiteral("HistoryManager/caseCheck");
        {
            CHistoryManager window;
            window.show();
            part<QCheckBox>(&window, "caseCheck")->setChecked(true);
            part<QDialogButtonBox>(&window, "buttonBox")->button(QDialogButtonBox::Close)->click();
            QVERIFY(!window.isVisible());
        }
        QVERIFY(!inUserFile(key));
        {
            CHistoryManager window;
            window.show();
            QVERIFY(!part<QCheckBox>(&window, "caseCheck")->isChecked());
            part<QCheckBox>(&window, "caseCheck")->setChecked(true);
            window.close();
        }
        QVERIFY(inUserFile(key));
        QCOMPARE(TestSupport::storedSetting(key).toString(), QStringLiteral("true"));
        QVERIFY(inUserFile("HistoryManager/spiltterGeometry"));
        CHistoryManager window;
        QVERIFY(part<QCheckBox>(&window, "caseCheck")->isChecked());
    }
};

QTEST_MAIN(HistoryManagerTest)
#include "tst_historymanager.moc"
