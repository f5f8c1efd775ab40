// Screensnap capture on a 1920x1200 desktop showing a busy test picture:
// 1. from the grab slot (the menu's 300 ms wait left out) to the drawing
//    window mapped, against two references that, like the client, compress
//    nothing: "import -window root" of the same display to an uncompressed
//    PPM file (a process of its own), and a bare Qt grab shown in a window of
//    the drawing window's size in this process;
// 2. adding a recent screensnap (PNG copy and index) with that picture,
//    against ImageMagick's convert of the same picture to PNG.
// The sides take turns, after one warm-up each. Prints the medians, the
// references measured in the same run, and the ratios. Arguments: runs
// (10), the scratch folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include "account/cuserdata.h"
#include "core/configv2.h"
#include "core/czirko.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/crecentscreensnapsmodel.h"
#include "screensnap/cscreensnap.h"
#include "support/benchutil.h"

namespace {
const QSize Desktop(1920, 1200);

CDrawingWindow *drawingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<CDrawingWindow *>(widget))
            return window;
    }
    return nullptr;
}

// Milliseconds the command took, -1 when it failed.
double timeCommand(const QString &program, const QStringList &arguments)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void waitExposed(QWidget *window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The bare form of a capture: the toolkit's grab of the whole screen shown
// in a plain label window of the given size, until it is on the screen.
double bareGrabShown(const QSize &size)
{
    QElapsedTimer timer;
    timer.start();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    QLabel window;
    window.setPixmap(shot);
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.resize(size);
    window.show();
    waitExposed(&window);
    const double ms = timer.nsecsElapsed() / 1e6;
    return shot.size() == Desktop ? ms : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    const QStringList args = app.arguments();
    const int runs = args.value(1, QStringLiteral("10")).toInt();
    const QString scratch = args.value(2, QDir::tempPath());

    ConfigV2::set_path2files(scratch + QStringLiteral("/config"));
    CScreensnap::registerMetaTypes();
    CUserData::setUserIdReceived(QStringLiteral("bench"));
    CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme")));
    CZirko::createLocations();

    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(QPoint(0, 0), Desktop));
    cover.setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, QPixmap::fromImage(Bench::busyPicture(Desktop)));
    cover.setPalette(palette);
    cover.show();
    settle(1000);

    QWidget mainWindow;
    CScreensnap screensnap(&mainWindow);

    // 1. Grab slot to the window on the screen, and the two references.
    QVector<double> capture, import, bare;
    QPixmap picture;
    QSize windowSize(1024, 768);
    const QString shot = scratch + QStringLiteral("/import.ppm");
    for (int i = 0; i < runs + 1; ++i) {
        double ours = -1, theirs = -1, plain = -1;
        Bench::inTurns(
            i,
            [&] {
                QElapsedTimer timer;
                timer.start();
                QMetaObject::invokeMethod(&screensnap, "_q_snapWholeScreen", Qt::DirectConnection);
                CDrawingWindow *window = drawingWindow();
                if (!window)
                    return;
                waitExposed(window);
                ours = timer.nsecsElapsed() / 1e6;
                picture = window->pixmap();
                windowSize = window->size();
                delete window;
                settle(200);
            },
            [&] {
                theirs = timeCommand(QStringLiteral("import"), {"-window", "root", "ppm:" + shot});
                plain = bareGrabShown(windowSize);
                settle(200);
            });
        if (ours < 0 || theirs < 0 || plain < 0) {
            qWarning("a capture failed: ours %.1f, import %.1f, bare grab %.1f", ours, theirs, plain);
            return 1;
        }
        if (i > 0) {
            capture << ours;
            import << theirs;
            bare << plain;
        }
    }
    if (picture.size() != Desktop) {
        qWarning("grab of %dx%d, not 1920x1200", picture.width(), picture.height());
        return 1;
    }

    // 2. One recent screensnap: its PNG copy and the rewritten index.
    CRecentScreensnapsModel *store = screensnap.recentScreensnaps();
    const QString plain = scratch + QStringLiteral("/picture.bmp");
    picture.save(plain, "bmp");
    QVector<double> adding, convert;
    for (int i = 0; i < runs + 1; ++i) {
        double ours = -1, theirs = -1;
        Bench::inTurns(
            i,
            [&] {
                QElapsedTimer timer;
                timer.start();
                store->addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("bench"), QString(), picture);
                ours = timer.nsecsElapsed() / 1e6;
            },
            [&] {
                theirs = timeCommand(QStringLiteral("/usr/bin/convert"),
                                     {plain, scratch + QStringLiteral("/converted.png")});
            });
        if (theirs < 0)
            return 1;
        if (i > 0) {
            adding << ours;
            convert << theirs;
        }
    }

    const double c = Bench::median(capture);
    const double r = Bench::median(import);
    const double b = Bench::median(bare);
    const double a = Bench::median(adding);
    const double v = Bench::median(convert);
    QTextStream out(stdout);
    out << "Screensnap capture on a 1920x1200 desktop, median of " << runs << " runs\n";
    out << "  grab slot to drawing window mapped       " << QString::number(c, 'f', 1) << " ms\n";
    out << "  import -window root ppm:shot.ppm         " << QString::number(r, 'f', 1) << " ms   ratio "
        << QString::number(c / r, 'f', 2) << "x (aim <= 1.50)\n";
    out << "  bare Qt grab shown in a window (" << windowSize.width() << "x" << windowSize.height() << ")  "
        << QString::number(b, 'f', 1) << " ms   ratio " << QString::number(c / b, 'f', 2) << "x\n";
    out << "Recent screensnap added (PNG copy and index)\n";
    out << "  addScreensnap                            " << QString::number(a, 'f', 1) << " ms\n";
    out << "  convert picture.bmp converted.png        " << QString::number(v, 'f', 1) << " ms\n";
    out << "  ratio " << QString::number(a / v, 'f', 2) << "x (aim <= 1.50)\n";
    return 0;
}
