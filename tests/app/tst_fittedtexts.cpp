// Texts that must be seen whole in the fonts the system has (DejaVu Sans on
// Debian), at 96 dpi and, as tst_app_fittedtexts_192, with QT_SCALE_FACTOR=2:
// the tile's start/stop button, the exit confirmation's title, which the
// window manager draws in the frame, and the short-link balloon's notice,
// read from grabs; the recent screensnaps table's columns, measured.
#include <QtTest>

#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QHeaderView>
#include <QQuickView>
#include <QTableView>
#include <QTemporaryDir>

#include "account/cuserdata.h"
#include "app/cconfirmexitdialog.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "notifications/csspopup.h"
#include "screensnap/crecentscreensnapsdialog.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "support/testsupport.h"
#include "testpaths.h"

#ifdef ZIRKO_SANITIZE
// Qt Quick's image cache keeps the button's icons past the view (a known
// leak, waived in tests/support/lsan.supp by the frame that loads them);
// with the fast unwinder their stacks stop inside Qt before that frame.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif

namespace {

// Columns of a band of rows that hold a pixel far from the band's
// background (its most common colour), merged into runs where the gaps
// between them are shorter than minGap.
QList<QPair<int, int>> inkRuns(const QImage &image, int top, int bottom, int minGap)
{
    QHash<QRgb, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    auto far = [&](QRgb c) {
        return qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background))
                   + qAbs(qBlue(c) - qBlue(background))
               > 60;
    };
    QList<QPair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = far(image.pixel(x, y));
        if (!ink)
            continue;
        if (!runs.isEmpty() && x - runs.last().second <= minGap)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

} // namespace

class FittedTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigV2::set_path2files(TestSupport::configDir());
        CZirko::createLocations();
        qInfo() << "scale" << qgetenv("QT_SCALE_FACTOR") << "font" << QApplication::font().family();
    }

    // The label's white pixels on the button lie inside the button with
    // room to spare, and span the whole text (an elided or cut text is
    // narrower than the font's advance).
    void tileButton_data()
    {
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << false << "Start tracking time";
        QTest::newRow("stop") << true << "Stop tracking time";
    }
    void tileButton()
    {
        QFETCH(bool, tracking);
        QFETCH(QString, text);

        QQuickView view;
        view.setColor(Qt::white);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/qml/TTButton.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(320, 100);
        // As the tile sets it up.
        view.rootObject()->setProperty("buttonText", QStringLiteral("Start tracking time"));
        view.rootObject()->setProperty("timeTrackingIsActive", tracking);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The rectangle of the button: the root's item, then its rectangle.
        QQuickItem *item = view.rootObject()->childItems().value(0);
        QQuickItem *button = item ? item->childItems().value(0) : nullptr;
        QVERIFY(button);
        const qreal ratio = view.devicePixelRatio();
        QImage image;
        QTRY_VERIFY((image = view.grabWindow()).width() > 0);
        image = image.convertToFormat(QImage::Format_RGB32);
        const QRectF scene = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        const QRect inside = QRectF(scene.topLeft() * ratio, scene.size() * ratio).toRect().adjusted(
            int(3 * ratio), int(3 * ratio), int(-3 * ratio), int(-3 * ratio));
        // Right of the icon (15 + 15 wide).
        const int textLeft = qRound(scene.left() * ratio + 31 * ratio);
        QRect ink;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = textLeft; x <= inside.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                // White text on the green or red gradient.
                if (qMin(qRed(c), qMin(qGreen(c), qBlue(c))) > 215)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY2(!ink.isEmpty(), "no text on the button");
        const QString where = QStringLiteral("text %1..%2, button inside %3..%4")
                                  .arg(ink.left()).arg(ink.right()).arg(inside.left()).arg(inside.right());
        QVERIFY2(ink.right() <= inside.right() - int(4 * ratio), qPrintable(where));

        QFont font(QApplication::font());
        font.setBold(true);
        font.setPixelSize(13);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(text) * ratio;
        QVERIFY2(ink.width() >= advance * 0.9, qPrintable(where + QStringLiteral(", advance %1").arg(advance)));
    }

    // The window manager centres the title between the frame's icon and
    // buttons and shortens it with an ellipsis when it does not fit: the
    // whole title stands apart from both, with room on either side.
    void exitConfirmationTitle()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the title is drawn by a window manager on X");
        CConfirmExitDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Another test's window may hold the focus: active or not, the
        // title shows, in other colours.
        dialog.activateWindow();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("frame.png"));
        QImage frame;
        QList<QPair<int, int>> runs;
        // The frame and its title come a moment after the window is exposed;
        // a grab that hangs meanwhile is given up and tried again.
        const int clientHeight = qRound(dialog.height() * dialog.devicePixelRatioF());
        const auto grab = [&] {
            QProcess import;
            import.start(QStringLiteral("import"),
                         {"-frame", "-window", QString::number(dialog.winId()), file});
            if (!import.waitForFinished(5000) || import.exitCode() != 0) {
                import.kill();
                import.waitForFinished(1000);
                return false;
            }
            frame = QImage(file).convertToFormat(QImage::Format_RGB32);
            // The title bar: the rows above the client area, less the
            // border.
            const int barHeight = frame.height() - clientHeight;
            if (barHeight < 8)
                return false;
            runs = inkRuns(frame, barHeight / 4, barHeight * 3 / 4, 6);
            return runs.size() >= 3;
        };
        // The macro checks its condition once more after the wait: a grab
        // that succeeded is kept, not taken again.
        bool grabbed = false;
        QTRY_VERIFY_WITH_TIMEOUT(grabbed || (grabbed = grab()), 40000);
        QDir().mkpath(TestPaths::artefacts());
        frame.save(TestPaths::artefacts() + QStringLiteral("/fittedtexts-exit-%1.png")
                       .arg(QString::fromLatin1(qgetenv("QT_SCALE_FACTOR"))));

        QStringList shown;
        for (const auto &run : runs)
            shown << QStringLiteral("%1..%2").arg(run.first).arg(run.second);
        // The widest run is the title.
        int title = 0;
        for (int i = 1; i < runs.size(); ++i) {
            if (runs.at(i).second - runs.at(i).first > runs.at(title).second - runs.at(title).first)
                title = i;
        }
        QVERIFY2(title > 0 && title < runs.size() - 1, qPrintable(shown.join(' ')));
        QVERIFY2(runs.at(title).first - runs.at(title - 1).second > 12, qPrintable(shown.join(' ')));
        QVERIFY2(runs.at(title + 1).first - runs.at(title).second > 12, qPrintable(shown.join(' ')));
    }

    void shortLinkBalloonNotice();
    void recentScreensnapsColumns_data();
    void recentScreensnapsColumns();
};

// Inside its fixed 161 x 118, the short-link balloon shows "has been placed
// to clipboard." whole: the notice's dark ink (the link above is blue, the
// border grey at the very edge) keeps clear of both sides and of the
// bottom.
void FittedTextsTest::shortLinkBalloonNotice()
{
    CSSPopup popup;
    popup.setLink(QStringLiteral("https://s.test/abc"));
    // Drawn as the screen would show it, without sliding in.
    const qreal ratio = popup.devicePixelRatioF();
    const QImage image = popup.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(TestPaths::artefacts());
    image.save(TestPaths::artefacts() + QStringLiteral("/fittedtexts-balloon-%1.png")
                   .arg(QString::fromLatin1(qgetenv("QT_SCALE_FACTOR"))));
    const int edge = qCeil(2 * ratio);
    // Below the link's line.
    const int top = qRound((popup.linkRect().top() + popup.fontMetrics().height()) * ratio);
    QRect ink;
    for (int y = top; y < image.height() - edge; ++y) {
        for (int x = edge; x < image.width() - edge; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 150 && c.green() < 150 && c.blue() < 150 && qAbs(c.red() - c.blue()) < 40)
                ink |= QRect(x, y, 1, 1);
        }
    }
    const QString where = QStringLiteral("ink %1..%2 x %3..%4 in %5 x %6")
                              .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                              .arg(image.width()).arg(image.height());
    QVERIFY2(!ink.isEmpty(), qPrintable(where));
    const int margin = qRound(4 * ratio);
    QVERIFY2(ink.left() >= margin && ink.right() <= image.width() - 1 - margin, qPrintable(where));
    QVERIFY2(ink.bottom() <= image.height() - 1 - margin, qPrintable(where));
}

// Recent screensnaps: the check-box column is as narrow as its box, the
// dates and the teams fit whole with their headers, and the title takes
// the rest, at the window's first size and at 800 pixels.
void FittedTextsTest::recentScreensnapsColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("first size") << 637;
    QTest::newRow("800 wide") << 800;
}

void FittedTextsTest::recentScreensnapsColumns()
{
    QFETCH(int, width);
    CUserData::setUserIdReceived(QStringLiteral("fitted"));
    QDir(CRecentScreensnapsModel::folderPath()).removeRecursively();
    CRecentScreensnapsModel store;
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    store.addScreensnap(picture, QStringLiteral("Whole desktop"), QString(), QStringLiteral("acme-design-team"));
    store.addScreensnap(picture, QStringLiteral("Screen under mouse"), QString(), QStringLiteral("beta"));
    CRecentScreensnapsDialog dialog;
    dialog.setModel(&store);
    dialog.resize(width, 511);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *table = dialog.findChild<QTableView *>(QStringLiteral("tableView"));
    QVERIFY(table);
    QHeaderView *header = table->horizontalHeader();
    QTRY_VERIFY(header->sectionSize(0) > 0);
    QStringList sizes;
    for (int column = 0; column < header->count(); ++column)
        sizes << QStringLiteral("%1/%2").arg(header->sectionSize(column)).arg(header->sectionSizeHint(column));
    const QString where = sizes.join(' ') + QStringLiteral(" in %1").arg(table->viewport()->width());
    QVERIFY2(header->sectionSize(0) <= static_cast<QAbstractItemView *>(table)->sizeHintForColumn(0) + 16, qPrintable(where));
    // Each cell's text with the style's margins.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int column = 1; column < header->count(); ++column) {
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column), qPrintable(where));
        for (int row = 0; row < store.rowCount(); ++row) {
            const QString text = table->model()->index(row, column).data().toString();
            QVERIFY2(table->fontMetrics().horizontalAdvance(text) + margins <= header->sectionSize(column),
                     qPrintable(where + QStringLiteral(": ") + text));
        }
    }
    // The title has what is left.
    QCOMPARE(header->length(), table->viewport()->width());
    QVERIFY2(header->sectionSize(2) > header->sectionSize(1) && header->sectionSize(2) > header->sectionSize(3),
             qPrintable(where));
}

QTEST_MAIN(FittedTextsTest)
#include "tst_fittedtexts.moc"
