// The snapshot's picture: CScreenGrabber::createScreenshot and the JPEG
// encoding of the snapshot request (the toolkit's writer at its default
// quality, 75) on a 1920x1080 desktop showing a busy test picture, against
// the reference program (XShmGetImage and TurboJPEG at quality 75) on the
// same screen. Prints both medians and their ratio.
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QProcess>
#include <QTextStream>
#include <QWidget>

#include "support/benchutil.h"
#include "tracker/cscreengrabber.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.value(1, QStringLiteral("15")).toInt();
    const QString reference = args.value(2);

    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    const QImage picture = Bench::busyPicture(QSize(1920, 1080));
    cover.setGeometry(0, 0, 1920, 1080);
    cover.setAutoFillBackground(true);
    QPalette palette;
    palette.setBrush(QPalette::Window, QPixmap::fromImage(picture));
    cover.setPalette(palette);
    cover.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        app.processEvents(QEventLoop::AllEvents, 50);

    QVector<double> client;
    qint64 clientBytes = 0;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage screen = CScreenGrabber::instance()->createScreenshot();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        screen.save(&buffer, "jpeg");
        const double ms = timer.nsecsElapsed() / 1e6;
        if (i > 0)   // the first one warms up
            client << ms;
        clientBytes = bytes.size();
        if (screen.size() != QSize(1920, 1080)) {
            qWarning("grab of %dx%d, not 1920x1080", screen.width(), screen.height());
            return 1;
        }
    }

    QProcess process;
    process.start(reference, {QString::number(runs + 1), QStringLiteral("75")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning("reference failed: %s", process.readAllStandardError().constData());
        return 1;
    }
    QVector<double> ref;
    qint64 refBytes = 0;
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        ref << fields.value(0).toDouble();
        refBytes = fields.value(1).toLongLong();
    }
    const double c = Bench::median(client);
    const double r = Bench::median(ref);
    QTextStream out(stdout);
    out << "Snapshot picture of a 1920x1080 desktop, grab and JPEG at quality 75, median of " << runs << " runs\n";
    out << "  client (createScreenshot + toolkit JPEG)   " << QString::number(c, 'f', 1) << " ms, " << clientBytes
        << " bytes\n";
    out << "  reference (XShmGetImage + TurboJPEG)       " << QString::number(r, 'f', 1) << " ms, " << refBytes
        << " bytes\n";
    out << "  ratio " << QString::number(c / r, 'f', 2) << "x (aim <= 1.50)\n";
    return 0;
}
