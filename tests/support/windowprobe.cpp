#include "windowprobe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QRegularExpression>
#include <QWindow>
#include "testpaths.h"

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString windowId(const QWidget *window)
{
    // The platform window's own id: a translucent widget's native window is
    // made anew once shown, and the widget may still report the first one.
    const QWidget *top = window->window();
    return QString::number(top->windowHandle() ? top->windowHandle()->winId() : top->winId());
}

QSize hintSize(const QWidget *window, const char *which)
{
    const QString out = run(QStringLiteral("xprop"), {"-id", windowId(window), "WM_NORMAL_HINTS"});
    const QRegularExpression re(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)")
                                    .arg(QLatin1String(which)));
    const QRegularExpressionMatch m = re.match(out);
    if (!m.hasMatch())
        return QSize();
    return QSize(m.captured(1).toInt(), m.captured(2).toInt());
}

} // namespace

namespace WindowProbe {

QString title(const QWidget *window)
{
    const QString out = run(QStringLiteral("xprop"), {"-id", windowId(window), "_NET_WM_NAME", "WM_NAME"});
    for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
        const QRegularExpression re(QStringLiteral("^%1\\([^)]*\\) = \"(.*)\"$").arg(QLatin1String(property)),
                                    QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(out);
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

QPoint position(const QWidget *window)
{
    const QString out = run(QStringLiteral("xwininfo"), {"-id", windowId(window)});
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(out);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(out);
    if (!x.hasMatch() || !y.hasMatch())
        return QPoint(-1, -1);
    return QPoint(x.captured(1).toInt(), y.captured(1).toInt());
}

QSize size(const QWidget *window)
{
    const QString out = run(QStringLiteral("xwininfo"), {"-id", windowId(window)});
    const QRegularExpressionMatch w = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(out);
    const QRegularExpressionMatch h = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(out);
    if (!w.hasMatch() || !h.hasMatch())
        return QSize();
    return QSize(w.captured(1).toInt(), h.captured(1).toInt());
}

QSize minimumSize(const QWidget *window)
{
    return hintSize(window, "minimum");
}

QSize maximumSize(const QWidget *window)
{
    return hintSize(window, "maximum");
}

QString grab(const QWidget *window, const QString &name)
{
    return grab(windowId(window).toULongLong(), name);
}

QString grab(qulonglong window, const QString &name)
{
    const QString folder = TestPaths::artefacts();
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A window the manager is still framing can refuse one grab; try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QFile::remove(file);
        QProcess process;
        process.start(QStringLiteral("import"), {"-window", QString::number(window), file});
        if (process.waitForFinished(15000) && process.exitCode() == 0 && QFileInfo::exists(file))
            return file;
        if (process.state() != QProcess::NotRunning) {
            // A window that went away meanwhile can leave import waiting.
            process.kill();
            process.waitForFinished(2000);
        }
        QTest::qWait(500);
    }
    return QString();
}

} // namespace WindowProbe
