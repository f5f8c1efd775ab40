// Texts that must be seen whole in the fonts the system has (DejaVu Sans on
// Debian), at 96 dpi and, as tst_app_fittedtexts_192, with QT_SCALE_FACTOR=2:
// the tile's start/stop button and the exit confirmation's title, which the
// window manager draws in the frame. Both are read from grabs.
#include <QtTest>

#include <QProcess>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include "app/cconfirmexitdialog.h"
#include "core/configv2.h"
#include "support/testsupport.h"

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
        QDir().mkpath(QStringLiteral(ZIRKO_BINARY_DIR "/test-artefacts"));
        frame.save(QStringLiteral(ZIRKO_BINARY_DIR "/test-artefacts/fittedtexts-exit-%1.png")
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
};

QTEST_MAIN(FittedTextsTest)
#include "tst_fittedtexts.moc"
