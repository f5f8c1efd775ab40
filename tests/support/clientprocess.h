#ifndef CLIENTPROCESS_H
#define CLIENTPROCESS_H

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>

// The real zirko-team binary run by an end-to-end test: output is collected
// as it comes, and the test waits for lines or for windows on the display.
class ClientProcess : public QObject
{
    Q_OBJECT
public:
    explicit ClientProcess(QObject *parent = nullptr);
    // Kills what still runs: the process and, under the supervisor, its child.
    ~ClientProcess() override;

    // Starts the client binary (or program, when given) with arguments.
    void start(const QStringList &arguments, const QString &program = QString());
    QProcess &process() { return m_process; }
    qint64 pid() const { return m_process.processId(); }

    // Standard output and error so far, split into lines.
    QStringList outputLines();
    QString errorText();

    // Waits until a line of standard output matches; returns the match.
    QRegularExpressionMatch waitForLine(const QRegularExpression &pattern, int timeoutMs = 10000, int from = 0);
    // Waits for the end; false on time-out.
    bool waitForFinished(int timeoutMs = 15000);

    // The id of a mapped top-level window whose title matches exactly, or 0;
    // with a pid, only a window of that process counts (tests run side by side
    // on one display).
    static qulonglong findWindow(const QString &title, qint64 pid, int timeoutMs = 30000);
    // The title of the window that has the input focus (empty when none).
    static QString activeWindowTitle();
    // How many mapped top-level windows of the process have exactly that
    // title.
    static int windowsTitled(const QString &title, qint64 pid);
    // Activates the window, waits until it has the input focus and types
    // the keys; false (no keys typed) when the focus did not come within
    // the time-out. Meant for a display of the test's own (OwnDisplay),
    // where no other test takes the focus between.
    static bool sendKeys(qulonglong window, const QStringList &keys, int timeoutMs = 60000);
    // The windows of a process, mapped ones only or all.
    static QList<qulonglong> windowsOf(qint64 pid, bool visibleOnly);
    // Position on the screen and size of a window, as xwininfo tells them;
    // with frame, those of the window manager's frame around it (empty
    // when the manager announces no frame extents).
    static QRect windowGeometry(qulonglong window, bool frame = false);
    // Moves the pointer to a point of the window, once it is there.
    static void movePointer(qulonglong window, const QPoint &at);
    // Moves the pointer to a point of the window and presses a button there.
    static void click(qulonglong window, const QPoint &at, int button);
    // Waits until the window stands still (a balloon slides in before it
    // rests): the same place in three readings 200 ms apart. False when it
    // still moved after the time-out.
    static bool waitUntilStill(qulonglong window, int timeoutMs = 10000);
    // A press of the button (the right one unless given) at a point of the
    // window opens its menu; keys (blank separated xdotool key names)
    // choose in it. Each menu's keys wait until it is mapped and the client
    // holds the keyboard: Right and Left open another menu (a submenu, the
    // menu bar's next one), and the keys after them are that menu's. True
    // once the menus closed after the last key; false when a menu did not
    // come, the keyboard was not held or a menu stayed.
    static bool chooseFromMenu(qint64 pid, qulonglong window, const QPoint &at, const QString &keys, int button = 3);
    // The desktop pixmap that stands in for a missing tray: the process's
    // only mapped 16 x 16 window; 0 when none came within 10 s.
    static qulonglong desktopPixmap(qint64 pid);
    // The mapped top-level window the last click or key of a test opened
    // (a menu, a dialog): the first one of the process that is not among
    // before; 0 when none came within 10 s. With managedOnly, windows the
    // window manager does not manage (a tool tip that came up under the
    // resting pointer, a menu, a native child of a window that was shown)
    // are passed over: such a window never takes the focus that keys need.
    static qulonglong newWindow(qint64 pid, const QList<qulonglong> &before, bool managedOnly = false);
    // The client windows from bottom to top.
    static QList<qulonglong> stackingOrder();
    // Runs xdotool with arguments and returns its output; a search that a
    // window going meanwhile cut short is made again.
    static QString xdotool(const QStringList &arguments);

    // Stores a user setting ("General/confirmExit") in the settings folder
    // before the client starts.
    static void presetSetting(const QString &configDir, const QString &key, const QVariant &value);

    // The command line of a running process.
    static QStringList commandLine(qint64 pid);

private:
    void collect();

    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

#endif // CLIENTPROCESS_H
