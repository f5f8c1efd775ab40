#include "clientprocess.h"
#include "testsupport.h"
#include "x11peer.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <csignal>
#include "testpaths.h"

ClientProcess::ClientProcess(QObject *parent)
    : QObject(parent)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ClientProcess::collect);
    connect(&m_process, &QProcess::readyReadStandardError, this, &ClientProcess::collect);
}

ClientProcess::~ClientProcess()
{
    // A supervised application outlives its killed supervisor.
    for (const QString &line : outputLines()) {
        if (line.startsWith(QLatin1String("child="))) {
            const pid_t child = pid_t(line.mid(6).toLongLong());
            if (child > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(child)))
                ::kill(child, SIGKILL);
        }
    }
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ClientProcess::start(const QStringList &arguments, const QString &program)
{
    if (!arguments.contains(QStringLiteral("--gdb")))
        TestSupport::runsUnderPtrace(m_process);
    m_process.start(program.isEmpty() ? TestPaths::clientBinary() : program, arguments);
    m_process.waitForStarted(5000);
}

void ClientProcess::collect()
{
    m_out += m_process.readAllStandardOutput();
    m_err += m_process.readAllStandardError();
}

QStringList ClientProcess::outputLines()
{
    collect();
    return QString::fromLocal8Bit(m_out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ClientProcess::errorText()
{
    collect();
    return QString::fromLocal8Bit(m_err);
}

QRegularExpressionMatch ClientProcess::waitForLine(const QRegularExpression &pattern, int timeoutMs, int from)
{
    QElapsedTimer timer;
    timer.start();
    forever {
        const QStringList lines = outputLines();
        for (int i = from; i < lines.size(); ++i) {
            QRegularExpressionMatch match = pattern.match(lines.at(i));
            if (match.hasMatch())
                return match;
        }
        if (timer.elapsed() > timeoutMs)
            return QRegularExpressionMatch();
        QTest::qWait(50);
    }
}

bool ClientProcess::waitForFinished(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_process.state() != QProcess::NotRunning) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    collect();
    return true;
}

QString ClientProcess::xdotool(const QStringList &arguments)
{
    // A search walks every window of the display, and xdotool ends on the
    // first X error with nothing printed: one window that went during the
    // walk (a dialog that closed, the window manager's frame around it)
    // would make the windows that stay look gone. Such a walk is made again.
    const bool search = arguments.value(0) == QLatin1String("search");
    QElapsedTimer timer;
    timer.start();
    forever {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(5000);
        const QString output = QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
        const QByteArray errors = tool.readAllStandardError();
        if (!search || !errors.contains("X Error of failed request"))
            return output;
        if (timer.elapsed() > 30000) {
            qWarning("xdotool: windows kept going during every search for 30 s: %s", errors.constData());
            return output;
        }
        // A pause before the next walk, not a walk after walk that keeps
        // a core and the X server busy while the windows settle. The test's
        // own loop goes on meanwhile: its windows answer and the client's
        // output is read, so a client writing a lot is not held up.
        QTest::qWait(100);
    }
}

qulonglong ClientProcess::findWindow(const QString &title, qint64 pid, int timeoutMs)
{
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    QElapsedTimer timer;
    timer.start();
    forever {
        QStringList arguments{"search", "--all", "--onlyvisible"};
        if (pid > 0)
            arguments << "--pid" << QString::number(pid);
        const QString found = xdotool(arguments << "--name" << pattern);
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).first().toULongLong();
        if (timer.elapsed() > timeoutMs)
            return 0;
        QTest::qWait(100);
    }
}

int ClientProcess::windowsTitled(const QString &title, qint64 pid)
{
    const QString found = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                   QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
}

QList<qulonglong> ClientProcess::windowsOf(qint64 pid, bool visibleOnly)
{
    QStringList arguments{"search", "--pid", QString::number(pid)};
    if (visibleOnly)
        arguments.insert(1, QStringLiteral("--onlyvisible"));
    QList<qulonglong> windows;
    for (const QString &id : xdotool(arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows << id.trimmed().toULongLong();
    return windows;
}

QRect ClientProcess::windowGeometry(qulonglong window, bool frame)
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {"-id", QString::number(window)});
    xwininfo.waitForFinished(10000);
    const QString text = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    auto number = [&text](const char *label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                       number("Height"));
    if (!frame)
        return client;
    // The frame's borders as the window manager announces them: left,
    // right, top, bottom.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_FRAME_EXTENTS"});
    xprop.waitForFinished(10000);
    const QString extents = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const QStringList values = extents.mid(extents.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(','));
    if (!extents.contains(QLatin1Char('=')) || values.size() != 4)
        return QRect();
    return client.adjusted(-values.at(0).trimmed().toInt(), -values.at(2).trimmed().toInt(),
                           values.at(1).trimmed().toInt(), values.at(3).trimmed().toInt());
}

void ClientProcess::movePointer(qulonglong window, const QPoint &at)
{
    // "mousemove --sync" waits for a motion, which never comes when the
    // pointer is already there (a test's last click at the same place): it
    // comes from the next pixel, a move without waiting.
    const QString id = QString::number(window);
    xdotool({"mousemove", "--window", id, QString::number(at.x() + 1), QString::number(at.y())});
    xdotool({"mousemove", "--sync", "--window", id, QString::number(at.x()), QString::number(at.y())});
}

void ClientProcess::click(qulonglong window, const QPoint &at, int button)
{
    movePointer(window, at);
    xdotool({"click", QString::number(button)});
}

bool ClientProcess::waitUntilStill(qulonglong window, int timeoutMs)
{
    QRect last = windowGeometry(window);
    int same = 0;
    return QTest::qWaitFor(
        [&] {
            QTest::qWait(200);
            const QRect now = windowGeometry(window);
            same = now.isValid() && now == last ? same + 1 : 0;
            last = now;
            return same >= 2;
        },
        timeoutMs);
}

// A menu of the toolkit: a pop-up window typed as one for the window
// manager (a context menu or one dropped from a menu bar).
static bool isMenu(qulonglong window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_WINDOW_TYPE"});
    xprop.waitForFinished(5000);
    const QByteArray type = xprop.readAllStandardOutput();
    return type.contains("_NET_WM_WINDOW_TYPE_POPUP_MENU") || type.contains("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU");
}

// A mapped menu of the process that is not among known; 0 when none came
// within the time-out. Windows looked at go to known.
static qulonglong mappedMenu(qint64 pid, QList<qulonglong> &known, int timeoutMs)
{
    qulonglong menu = 0;
    // The answer is menu itself, 0 when the wait ran out.
    (void)QTest::qWaitFor(
        [&] {
            for (qulonglong window : ClientProcess::windowsOf(pid, true)) {
                if (known.contains(window))
                    continue;
                known << window;
                if (isMenu(window))
                    menu = window;
            }
            return menu != 0;
        },
        timeoutMs);
    return menu;
}

bool ClientProcess::chooseFromMenu(qint64 pid, qulonglong window, const QPoint &at, const QString &keys, int button)
{
    // A loaded client maps a menu a while before it holds the keyboard (the
    // toolkit grabs it as its first menu opens and keeps it while any is
    // open), and keys typed meanwhile go elsewhere: each menu's keys wait
    // until it is mapped and the keyboard held. The bounds only limit a
    // failure.
    const int timeoutMs = 30000;
    X11Peer probe;
    if (!probe.isValid())
        return false;
    const auto held = [&] { return QTest::qWaitFor([&] { return probe.keyboardGrabbed(); }, timeoutMs); };
    // Other windows of the program may close meanwhile; the menu is one
    // that was not there. On a loaded machine a click is now and then lost:
    // it is made again while no menu has come.
    QList<qulonglong> known = windowsOf(pid, true);
    qulonglong menu = 0;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        click(window, at, button);
        menu = mappedMenu(pid, known, 10000);
    }
    if (!menu || !held())
        return false;
    QList<qulonglong> menus{menu};
    // Right and Left open another menu (a submenu, the menu bar's next
    // one): the keys after them are that menu's.
    QStringList step;
    const QStringList all = keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < all.size(); ++i) {
        step << all.at(i);
        const bool opens = all.at(i) == QLatin1String("Right") || all.at(i) == QLatin1String("Left");
        if (!opens && i + 1 < all.size())
            continue;
        xdotool(QStringList{"key"} + step);
        step.clear();
        if (opens) {
            menu = mappedMenu(pid, known, timeoutMs);
            if (!menu || !held())
                return false;
            menus << menu;
        }
    }
    // The choice made, the menus close.
    return QTest::qWaitFor(
        [&] {
            const QList<qulonglong> mapped = windowsOf(pid, true);
            for (qulonglong shown : menus) {
                if (mapped.contains(shown))
                    return false;
            }
            return true;
        },
        timeoutMs);
}

qulonglong ClientProcess::desktopPixmap(qint64 pid)
{
    qulonglong found = 0;
    const bool seen = QTest::qWaitFor(
        [&] {
            for (qulonglong window : windowsOf(pid, true)) {
                if (windowGeometry(window).size() == QSize(16, 16))
                    found = window;
            }
            return found != 0;
        },
        10000);
    return seen ? found : 0;
}

// A top-level window the window manager manages: it sets WM_STATE on those
// alone, not on tool tips, menus or a window's native children.
static bool managedTopLevel(qulonglong window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-id", QString::number(window), "WM_STATE"});
    xprop.waitForFinished(5000);
    return xprop.readAllStandardOutput().contains("window state:");
}

qulonglong ClientProcess::newWindow(qint64 pid, const QList<qulonglong> &before, bool managedOnly)
{
    qulonglong found = 0;
    const bool seen = QTest::qWaitFor(
        [&] {
            for (qulonglong window : windowsOf(pid, true)) {
                if (!before.contains(window) && (!managedOnly || managedTopLevel(window))) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        10000);
    return seen ? found : 0;
}

bool ClientProcess::sendKeys(qulonglong window, const QStringList &keys, int timeoutMs)
{
    // "windowactivate --sync" waits for the window manager to raise the
    // window, not for the input focus, which the toolkit takes a while
    // later. Once the focus is there, the keys reach the window after it.
    const QString id = QString::number(window);
    const bool focused = QTest::qWaitFor(
        [&] {
            xdotool({"windowactivate", "--sync", id});
            return QTest::qWaitFor([&] { return xdotool({"getwindowfocus"}) == id; }, qMin(timeoutMs, 2000));
        },
        timeoutMs);
    if (focused && !keys.isEmpty())
        xdotool(QStringList{"key"} + keys);
    return focused;
}

QList<qulonglong> ClientProcess::stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    xprop.waitForFinished(5000);
    const QString text = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    QList<qulonglong> windows;
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash < 0)
        return windows;
    for (const QString &id : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        windows << id.trimmed().toULongLong(nullptr, 16);
    return windows;
}

QString ClientProcess::activeWindowTitle()
{
    return xdotool({"getwindowfocus", "getwindowname"});
}

QStringList ClientProcess::commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList words;
    for (const QByteArray &word : file.readAll().split('\0'))
        words << QString::fromLocal8Bit(word);
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

void ClientProcess::presetSetting(const QString &configDir, const QString &key, const QVariant &value)
{
    QSettings settings(QDir(configDir).filePath(QStringLiteral("KVX.conf")), QSettings::IniFormat);
    settings.setValue(key, value);
}
