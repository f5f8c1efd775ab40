// A screensnap upload over TLS to a local sink (bench/upload/sink.py, which
// answers with a link): a noise picture whose quality-100 JPEG is about 5 MB,
// from the drawing window's upload request to the link on the clipboard,
// against ImageMagick's convert of the same picture to a JPEG plus curl -F of
// the same fields to the same sink. Both write the JPEG at the quality the
// client takes from its settings, with the same chroma subsampling and
// Huffman tables, so the same bytes travel on both sides (the bench checks
// the sizes). The two take turns, after one warm-up each.
// Prints both medians and the ratio. Arguments: port, CA file, runs (10),
// the scratch folder.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>
#include <QtMath>

#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/configv2.h"
#include "core/csettingsv2ro.h"
#include "core/csettingsv2rw.h"
#include "core/czirko.h"
#include "network/cteam.h"
#include "screensnap/cdrawingwindow.h"
#include "screensnap/cpermissions.h"
#include "screensnap/cscreensnap.h"
#include "support/benchutil.h"
#include "support/testsupport.h"

namespace {
const QString Link = QStringLiteral("https://s.test/bench");
const qint64 TargetJpeg = 5 * 1000 * 1000;

qint64 jpegSize(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes.size();
}

CDrawingWindow *newDrawingWindow(const QList<QWidget *> &before)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<CDrawingWindow *>(widget)) {
            if (!before.contains(window))
                return window;
        }
    }
    return nullptr;
}

// Milliseconds the commands took one after the other, -1 when one failed.
double timeCommands(const QList<QPair<QString, QStringList>> &commands)
{
    QElapsedTimer timer;
    timer.start();
    for (const auto &command : commands) {
        QProcess process;
        process.start(command.first, command.second);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            qWarning("%s failed: %s", qPrintable(command.first), process.readAllStandardError().constData());
            return -1;
        }
        if (command.first == QLatin1String("curl") && !process.readAllStandardOutput().contains(Link.toUtf8())) {
            qWarning("curl got no link");
            return -1;
        }
    }
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        fprintf(stderr, "usage: bench_screensnap_upload <port> <ca file> [runs] [scratch]\n");
        return 2;
    }
    const int port = args.at(1).toInt();
    const QString caFile = args.at(2);
    const int runs = args.value(3, QStringLiteral("10")).toInt();
    const QString scratch = args.value(4, QDir::tempPath());

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromPath(caFile));
    QSslConfiguration::setDefaultConfiguration(ssl);
    ConfigV2::set_path2files(scratch + QStringLiteral("/config"));
    {
        // The sink as the marketplace: a development server takes https on
        // the port after the given one. No speed limit.
        CSettingsV2RW settings;
        settings.setValue(QStringLiteral("Zirko/server"), QStringLiteral("dev1"));
        settings.setValue(QStringLiteral("Zirko/devHost"), QStringLiteral("localhost"));
        settings.setValue(QStringLiteral("Zirko/port"), port - 1);
        settings.setValue(QStringLiteral("Advanced/Connection/uplSpeedLimit4ScreensnapUsing"), false);
        // QUALITY stores another JPEG quality than the embedded 100.
        if (qEnvironmentVariableIsSet("QUALITY"))
            settings.setValue(QStringLiteral("Snapshots/imageQuality"), qEnvironmentVariableIntValue("QUALITY"));
        settings.setValue(QStringLiteral("Screensnap/currentPermissions"), QStringLiteral("Public"));
    }
    registerMetaTypes();
    QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
    CUserData::setUserIdReceived(QStringLiteral("bench"));
    CUserData::setUserName(QStringLiteral("Bench User"));
    CUserData::setPassword(QStringLiteral("bench pass"));
    CUserData::setCurrentCompany(CTeam(QStringLiteral("acme"), QStringLiteral("Acme")));
    CZirko::createLocations();

    // Photo-like noise, sized until its quality-100 JPEG is about 5 MB.
    QSize size(1600, 1000);
    QImage image = TestSupport::noiseImage(size);
    qint64 jpeg = jpegSize(image, 100);
    for (int step = 0; step < 3 && qAbs(jpeg - TargetJpeg) > TargetJpeg / 50; ++step) {
        size *= qSqrt(double(TargetJpeg) / jpeg);
        image = TestSupport::noiseImage(size);
        jpeg = jpegSize(image, 100);
    }
    // The quality the client writes its pictures at.
    CSettingsV2RO stored;
    const int quality = stored.value(QStringLiteral("Snapshots/imageQuality")).toInt();
    const qint64 sentJpeg = jpegSize(image, quality);

    QWidget mainWindow;
    CScreensnap screensnap(&mainWindow);
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QPixmap picture = QPixmap::fromImage(image);

    // Ours: the upload request to the link on the clipboard.
    auto ours = [&](int run) -> double {
        const QList<QWidget *> before = QApplication::topLevelWidgets();
        QMetaObject::invokeMethod(&screensnap, "_q_handleImage", Qt::DirectConnection, Q_ARG(QImage, image),
                                  Q_ARG(QString, QStringLiteral("bench")));
        CDrawingWindow *window = newDrawingWindow(before);
        if (!window) {
            qWarning("no drawing window opened");
            return -1;
        }
        clipboard->setText(QStringLiteral("run %1").arg(run));
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window->handleUploadRequest(picture, QStringLiteral("bench"), QStringLiteral("d"),
                                    CPermissions(CPermissions::Public), QStringLiteral("acme"));
        while (clipboard->text() != Link) {
            if (timer.elapsed() > 60000) {
                qWarning("no link on the clipboard after 60 s");
                return -1;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    };

    // The reference: convert to a JPEG written as the client's writer writes
    // it (4:2:0 chroma, standard Huffman tables), then curl -F of the same
    // twelve fields with that file to the same sink.
    const QString plain = scratch + QStringLiteral("/picture.bmp");
    const QString converted = scratch + QStringLiteral("/converted.jpg");
    image.save(plain, "BMP");
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    const QStringList fields{
        QStringLiteral("author=Bench User"),
        QStringLiteral("company=acme"),
        QStringLiteral("description=d"),
        QStringLiteral("password=bench pass"),
        QStringLiteral("permissions=public"),
        QStringLiteral("screen=@") + converted + QStringLiteral(";type=image/jpeg"),
        QStringLiteral("status=C_NORMAL"),
        QStringLiteral("timestamp=") + now,
        QStringLiteral("title=bench"),
        QStringLiteral("url=https://localhost/scripts/screensnap?company_id=acme&user_id=bench&client_ts=") + now,
        QStringLiteral("user=bench"),
        QStringLiteral("version=Linux/3.12.19"),
    };
    QStringList curl{"-s", "-H", "Expect:", "--cacert", caFile};
    for (const QString &field : fields)
        curl << QStringLiteral("-F") << field;
    curl << QStringLiteral("https://localhost:%1/client/receiverScreenSnap/").arg(port);
    const QList<QPair<QString, QStringList>> reference{
        {QStringLiteral("/usr/bin/convert"),
         {plain, "-quality", QString::number(quality), "-sampling-factor", "2x2", "-define",
          "jpeg:optimize-coding=false", converted}},
        {QStringLiteral("curl"), curl}};

    QVector<double> theirs, mine;
    for (int i = 0; i < runs + 1; ++i) {
        double o = -1, r = -1;
        Bench::inTurns(i, [&] { o = ours(i); }, [&] { r = timeCommands(reference); });
        if (o < 0 || r < 0)
            return 1;
        if (i > 0) {
            mine << o;
            theirs << r;
        }
    }
    const qint64 convertedJpeg = QFile(converted).size();
    if (qAbs(convertedJpeg - sentJpeg) > sentJpeg / 100) {
        qWarning("convert's JPEG is %lld bytes, the client's %lld: not the same work", convertedJpeg, sentJpeg);
        return 1;
    }

    const double o = Bench::median(mine);
    const double r = Bench::median(theirs);
    QTextStream out(stdout);
    out << "Screensnap upload of a " << size.width() << "x" << size.height() << " picture at quality " << quality
        << " (the client's JPEG " << QString::number(sentJpeg / 1e6, 'f', 2) << " MB, convert's "
        << QString::number(convertedJpeg / 1e6, 'f', 2) << " MB) over TLS to a local sink, median of " << runs
        << " runs\n";
    out << "  upload request to link on the clipboard   " << QString::number(o, 'f', 1) << " ms\n";
    out << "  convert + curl -F                         " << QString::number(r, 'f', 1) << " ms\n";
    out << "  ratio " << QString::number(o / r, 'f', 2) << "x (target <= 1.50)\n";
    return 0;
}
