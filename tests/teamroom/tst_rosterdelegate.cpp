#include <QtTest>

#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

#include "core/imagehelpers.h"
#include "core/zirko.h"
#include "rosterfixture.h"
#include "support/windowprobe.h"
#include "teamroom/crosterdelegate.h"
#include "teamroom/crostermodel.h"

// The roster delegate in a tree view on the test's display, over a small
// roster: row heights and the switch, name forms, the hit tests, texts and
// tool tips.
namespace {
typedef CRosterDelegate D;

QImage picture(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
} // namespace

class RosterDelegateTest : public QObject
{
    Q_OBJECT
    RosterFixture m_roster;
    QTreeView m_view;
    CRosterDelegate *m_delegate = nullptr;

    QModelIndex member(const char *userId) const { return m_roster.member(QLatin1String(userId)); }

    QStyleOptionViewItem option(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(&m_view);
        option.rect = m_view.visualRect(index);
        option.widget = &m_view;
        return option;
    }

    // The tool tip over pos of the row, or "" when none shows.
    QString toolTipAt(const QModelIndex &index, const QPoint &pos)
    {
        QHelpEvent event(QEvent::ToolTip, pos, m_view.viewport()->mapToGlobal(pos));
        if (!m_delegate->helpEvent(&event, &m_view, option(index), index))
            return QString();
        return QToolTip::text();
    }

    // What a tool tip label shows of text: like any label it reads markup
    // wherever the toolkit guesses rich text.
    static QString shownAs(const QString &text)
    {
        QTextDocument document;
        if (Qt::mightBeRichText(text))
            document.setHtml(text);
        else
            document.setPlainText(text);
        return document.toPlainText();
    }

private slots:
    void initTestCase()
    {
        QStandardItem *team = m_roster.addTeam(QStringLiteral("Design team (acme)"));
        // Working and expanded, with snapshot and camera pictures.
        QStandardItem *worker = m_roster.addMember(team, "John Smith", "jsmith", Zirko::Available, 1);
        worker->setData(picture(160, 120, Qt::darkCyan), CRosterModel::ScreenImageRole);
        worker->setData(picture(64, 48, Qt::darkRed), CRosterModel::CameraImageRole);
        worker->setData(QTime(10, 20), CRosterModel::SnapshotTimeRole);
        worker->setData(QStringLiteral("Logo for the shop, Bug 1234: second round of colours"), CRosterModel::MemoRole);
        worker->setData(QStringLiteral("Europe/Kyiv"), CRosterModel::TimezoneRole);
        worker->setData(QDateTime(QDate(2026, 12, 14), QTime(23, 5), Qt::UTC), CRosterModel::LocalTimeRole);
        worker->setData(QStringLiteral("Available"), CRosterModel::StatusTextRole);
        worker->setData(true, CRosterModel::NotificationRole);
        // Working without a snapshot yet.
        m_roster.addMember(team, "Ann Lee", "alee", Zirko::Busy, 1);
        // Not working, collapsed flag clear.
        QStandardItem *idle = m_roster.addMember(team, "Cher", "cher", Zirko::Offline, 0);
        idle->setData(QString::number(QDateTime::currentSecsSinceEpoch() - 60), CRosterModel::LastWorkedRole);
        m_roster.addMember(team, QString(), "nameless", Zirko::Away, 0);

        m_delegate = new CRosterDelegate(&m_view);
        m_view.setItemDelegate(m_delegate);
        m_view.setModel(&m_roster);
        m_view.setHeaderHidden(true);
        m_view.expandAll();
        m_view.resize(360, 480);
        m_view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_view, 30000));
    }

    void rowHeights()
    {
        QCOMPARE(m_view.visualRect(member("jsmith")).height(), 101);
        QCOMPARE(m_view.visualRect(member("cher")).height(), 53);
        QCOMPARE(m_delegate->sizeHint(option(m_roster.index(0, 0)), m_roster.index(0, 0)).width(), 0);
    }

    // Kept as a test artefact: the rows as the view paints them.
    void screenshot()
    {
        m_view.viewport()->repaint();
        QTest::qWait(200);
        QVERIFY(!WindowProbe::grab(&m_view, QStringLiteral("roster_delegate")).isEmpty());
    }

    void switchToggles()
    {
        const QModelIndex index = member("jsmith");
        const QRect rect = m_view.visualRect(index);
        const QPoint inside(rect.left() + 60 + 5, rect.top() + QFontMetrics(QApplication::font()).height() + 8 + 5);
        QVERIFY(!m_delegate->switchState(rect, inside + QPoint(10, 0), index, &m_roster));
        for (int collapsed : {1, 0}) {
            const QRect now = m_view.visualRect(index);
            QVERIFY(m_delegate->switchState(now, inside, index, &m_roster));
            QCOMPARE(index.data(CRosterModel::CollapsedRole).toInt(), collapsed);
            m_delegate->emitSizeHintChanged(index);
            QTRY_COMPARE(m_view.visualRect(index).height(), collapsed ? 53 : 101);
        }
        // A member who is not working has no switch.
        const QModelIndex idle = member("cher");
        QVERIFY(!m_delegate->switchState(m_view.visualRect(idle), inside, idle, &m_roster));
        QCOMPARE(idle.data(CRosterModel::CollapsedRole).toInt(), 0);
    }

    void names_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first name, fits") << int(D::FirstNameMode) << 0 << "John Smith" << 600 << "John Smith";
        QTest::newRow("first name, narrow") << int(D::FirstNameMode) << 0 << "John Smith" << 200 << "J. Smith";
        QTest::newRow("first name, always") << int(D::FirstNameMode) << 1 << "John Smith" << 600 << "J. Smith";
        QTest::newRow("last name, fits") << int(D::LastNameMode) << 0 << "John Smith" << 600 << "Smith, John";
        QTest::newRow("last name, narrow") << int(D::LastNameMode) << 0 << "John Smith" << 200 << "Smith, J.";
        QTest::newRow("last name, three words") << int(D::LastNameMode) << 0 << "John Paul Smith" << 600
                                                << "Paul Smith, John";
        QTest::newRow("one word never shortened") << int(D::FirstNameMode) << 1 << "Cher" << 100 << "Cher";
        QTest::newRow("one word, last name") << int(D::LastNameMode) << 1 << "Cher" << 100 << "Cher";
        QTest::newRow("user name unchanged") << int(D::UserNameMode) << 1 << "John Smith" << 100 << "jsmith";
        QTest::newRow("empty name: the JID") << int(D::FirstNameMode) << 0 << "" << 600 << "jsmith@localhost";
    }

    void names()
    {
        QFETCH(int, mode);
        QFETCH(int, behaviour);
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, shown);
        RosterFixture roster;
        roster.addMember(roster.addTeam("Design team (acme)"), name, "jsmith", Zirko::Available, 0);
        CRosterDelegate delegate;
        delegate.setUserNameDrawMode(D::UserNameDrawMode(mode));
        delegate.setUserNameReductionBehabiour(D::UserNameReductionBehaviour(behaviour));
        QStyleOptionViewItem opt = option(QModelIndex());
        opt.rect = QRect(20, 0, width, 53);
        QCOMPARE(delegate.nameText(opt, roster.member("jsmith")), shown);
    }

    void hitTests()
    {
        const QModelIndex index = member("jsmith");
        const QRect rect(10, 100, 300, 101);
        // The pictures' corner: (300 + 10 - 99, 201 - 74).
        const QPoint corner(211, 127);
        QVERIFY(!m_delegate->isOverWebcamImage(rect, corner, index));
        QVERIFY(m_delegate->isOverWebcamImage(rect, corner + QPoint(1, 1), index));
        QVERIFY(m_delegate->isOverWebcamImage(rect, corner + QPoint(46, 35), index));
        QVERIFY(!m_delegate->isOverWebcamImage(rect, corner + QPoint(47, 35), index));
        QVERIFY(m_delegate->isOverScreenImage(rect, corner, index));
        QVERIFY(m_delegate->isOverScreenImage(rect, corner + QPoint(95, 73), index));
        QVERIFY(!m_delegate->isOverScreenImage(rect, corner + QPoint(96, 73), index));
        // Without pictures nothing is hit, and the snapshot falls back to a placeholder.
        QVERIFY(!m_delegate->isOverScreenImage(rect, corner, member("alee")));
        QVERIFY(!m_delegate->isOverWebcamImage(rect, corner + QPoint(1, 1), member("alee")));
        // The menu arrow: right-aligned at x = 47, centred in the rows below T + 43.
        QVERIFY(m_delegate->isOverMenuArrow(rect, QPoint(47, 171), index));
        QVERIFY(m_delegate->isOverMenuArrow(rect, QPoint(37, 167), index));
        QVERIFY(!m_delegate->isOverMenuArrow(rect, QPoint(36, 171), index));
        QVERIFY(!m_delegate->isOverMenuArrow(rect, QPoint(47, 160), index));
        // A member who is not working shows none of them.
        QVERIFY(!m_delegate->isOverMenuArrow(rect, QPoint(47, 171), member("cher")));
        QVERIFY(!m_delegate->isOverScreenImage(rect, corner, member("cher")));

        // The activity picture (96 x 17), right and top in the row less 5 pixels.
        const QRect row = m_view.visualRect(index);
        const QPoint topRight = row.topRight() + QPoint(-5, 5);
        QVERIFY(m_delegate->isOverActivityImage(topRight, &m_view, index));
        QVERIFY(m_delegate->isOverActivityImage(topRight + QPoint(-95, 16), &m_view, index));
        QVERIFY(!m_delegate->isOverActivityImage(topRight + QPoint(-96, 0), &m_view, index));
        QVERIFY(!m_delegate->isOverActivityImage(topRight + QPoint(0, 17), &m_view, index));
    }

    void lastWorked()
    {
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(D::lastWorkedText(QString::number(now.toSecsSinceEpoch())),
                 QStringLiteral("Last worked: ") + now.toString("hh:mm"));
        const QDateTime before(QDate(2020, 1, 2), QTime(9, 15));
        QCOMPARE(D::lastWorkedText(QString::number(before.toSecsSinceEpoch())),
                 QStringLiteral("Last worked: 02.01.2020 09:15"));
    }

    void toolTips()
    {
        m_view.viewport()->repaint();
        const QModelIndex index = member("jsmith");
        QCOMPARE(index.data(CRosterModel::CollapsedRole).toInt(), 0);
        const QRect row = m_view.visualRect(index);
        const QImage icon = index.data(CRosterModel::StatusIconRole).value<QImage>();
        const int timeWidth = QFontMetrics([this] { QFont f = m_view.font(); f.setPointSize(8); return f; }())
                                  .horizontalAdvance(QStringLiteral("23:05"));
        const QPoint time(row.left() + row.width() - icon.width() - timeWidth - 107 + 1, row.top() + 2);
        QCOMPARE(toolTipAt(index, time), QStringLiteral("Europe/Kyiv"));
        QCOMPARE(toolTipAt(index, QPoint(row.left() + 56, row.top() + 7)), QStringLiteral("jsmith"));
        QCOMPARE(toolTipAt(index, row.topRight() + QPoint(-10, 8)), QStringLiteral("Activity last 24 hours"));
        QCOMPARE(toolTipAt(index, QPoint(47, row.top() + 70)), QStringLiteral("Click for more options"));
        QCOMPARE(toolTipAt(index, QPoint(row.right() - 20, row.bottom() - 5)), QStringLiteral("Snapshot taken at 10:20"));
        QCOMPARE(toolTipAt(index, QPoint(row.left() + row.width() - 104 - icon.width() + 1, row.top() + 6)),
                 QStringLiteral("Available"));
        QCOMPARE(toolTipAt(index, QPoint(row.left() + 60, row.bottom() - 2)), QString());

        m_delegate->setUserNameDrawMode(D::UserNameMode);
        QCOMPARE(toolTipAt(index, QPoint(row.left() + 56, row.top() + 7)), QStringLiteral("John Smith"));
        m_delegate->setUserNameDrawMode(D::FirstNameMode);
    }

    // Roster texts in tool tips show as the characters they are: a name with
    // markup is neither bold nor huge, nor is a time zone or status text.
    void toolTipsShowMarkupAsText()
    {
        const QString name = QStringLiteral("<b>Eve</b> <span style='font-size:40pt'>Big</span>");
        const QString zone = QStringLiteral("<i>Europe</i>/Kyiv & <u>more</u>");
        const QString status = QStringLiteral("<h1>Away</h1>");
        QStandardItem *eve = m_roster.addMember(m_roster.item(0), name, "eve", Zirko::Available, 0);
        eve->setData(zone, CRosterModel::TimezoneRole);
        eve->setData(QDateTime(QDate(2026, 12, 14), QTime(23, 5), Qt::UTC), CRosterModel::LocalTimeRole);
        eve->setData(status, CRosterModel::StatusTextRole);
        m_view.expandAll();
        const QModelIndex index = member("eve");
        m_view.scrollTo(index);
        m_view.viewport()->repaint();
        const QRect row = m_view.visualRect(index);
        const QImage icon = index.data(CRosterModel::StatusIconRole).value<QImage>();
        const int timeWidth = QFontMetrics([this] { QFont f = m_view.font(); f.setPointSize(8); return f; }())
                                  .horizontalAdvance(QStringLiteral("23:05"));
        const QPoint time(row.left() + row.width() - icon.width() - timeWidth - 107 + 1, row.top() + 2);
        // Shown by its short user id, the name leaves the status icon free.
        m_delegate->setUserNameDrawMode(D::UserNameMode);
        QCOMPARE(shownAs(toolTipAt(index, time)), zone);
        QCOMPARE(shownAs(toolTipAt(index, QPoint(row.left() + row.width() - 104 - icon.width() + 1, row.top() + 6))),
                 status);
        QCOMPARE(shownAs(toolTipAt(index, QPoint(row.left() + 56, row.top() + 7))), name);
        m_delegate->setUserNameDrawMode(D::FirstNameMode);
        // Plain texts stay as they were.
        QCOMPARE(toolTipAt(index, QPoint(row.left() + 56, row.top() + 7)), QStringLiteral("eve"));
        m_roster.item(0)->removeRow(eve->row());
    }
};

QTEST_MAIN(RosterDelegateTest)
#include "tst_rosterdelegate.moc"
