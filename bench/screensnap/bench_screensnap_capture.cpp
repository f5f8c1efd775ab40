// Screensnap capture on a 1920x1200 desktop showing a busy test picture:
// 1. from the grab slot (the menu's 300 ms wait left out) to the drawing
//    window mapped, against "import -window root" of the same display;
// 2. adding a recent screensnap (PNG copy and index) with that picture,
//    against ImageMagick's convert of the same picture to PNG.
// Prints both medians, the references measured in the same run, and the
// ratios. Arguments: runs (10), the scratch folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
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
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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

    // 1. Grab slot to the window on the screen; the first run warms up.
    QVector<double> capture;
    QPixmap picture;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(&screensnap, "_q_snapWholeScreen", Qt::DirectConnection);
        CDrawingWindow *window = drawingWindow();
        if (!window) {
            qWarning("no drawing window opened");
            return 1;
        }
        while (!window->windowHandle() || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i > 0)
            capture << ms;
        picture = window->pixmap();
        delete window;
        settle(200);
    }
    if (picture.size() != Desktop) {
        qWarning("grab of %dx%d, not 1920x1200", picture.width(), picture.height());
        return 1;
    }
    QVector<double> import;
    const QString shot = scratch + QStringLiteral("/import.png");
    for (int i = 0; i < runs + 1; ++i) {
        const double ms = timeCommand(QStringLiteral("import"), {"-window", "root", shot});
        if (ms < 0)
            return 1;
        if (i > 0)
            import << ms;
    }

    // 2. One recent screensnap: its PNG copy and the rewritten index.
    CRecentScreensnapsModel *store = screensnap.recentScreensnaps();
    QVector<double> adding;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        store->addScreensnap(QString(), QStringLiteral("acme"), QStringLiteral("bench"), QString(), picture);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i > 0)
            adding << ms;
    }
    const QString plain = scratch + QStringLiteral("/picture.bmp");
    picture.save(plain, "bmp");
    QVector<double> convert;
    for (int i = 0; i < runs + 1; ++i) {
        const double ms = timeCommand(QStringLiteral("/usr/bin/convert"), {plain, scratch + QStringLiteral("/converted.png")});
        if (ms < 0)
            return 1;
        if (i > 0)
            convert << ms;
    }

    const double c = Bench::median(capture);
    const double r = Bench::median(import);
    const double a = Bench::median(adding);
    const double v = Bench::median(convert);
    QTextStream out(stdout);
    out << "Screensnap capture on a 1920x1200 desktop, median of " << runs << " runs\n";
    out << "  grab slot to drawing window mapped   " << QString::number(c, 'f', 1) << " ms\n";
    out << "  import -window root shot.png          " << QString::number(r, 'f', 1) << " ms\n";
    out << "  ratio " << QString::number(c / r, 'f', 2) << "x (aim <= 1.50)\n";
    out << "Recent screensnap added (PNG copy and index)\n";
    out << "  addScreensnap                         " << QString::number(a, 'f', 1) << " ms\n";
    out << "  convert picture.bmp converted.png     " << QString::number(v, 'f', 1) << " ms\n";
    out << "  ratio " << QString::number(a / v, 'f', 2) << "x (aim <= 1.50)\n";
    return 0;
}
