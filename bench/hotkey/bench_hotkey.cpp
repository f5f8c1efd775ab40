// The client's side of bench/hotkey.sh: a hotkey action with Ctrl+Alt+L,
// added to the hotkeys manager as the program's actions are (so the grab,
// the native event filter, the shortcut and the action's trace lines all
// take part), pressed through XTest on a second connection while Ctrl and
// Alt are held. Each press is timed from just before it is sent to the
// action's triggered(); a probe filter installed after the manager's (so
// called before it) tells how much of that the toolkit takes to hand the
// event to the GUI thread. Prints both medians in microseconds.
// Usage: bench_hotkey [presses]
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb.h>

#include "core/configv2.h"
#include "hotkeys/caction.h"
#include "hotkeys/chotkeysmanager.h"
#include "support/benchutil.h"

// Xlib's macros clash with the toolkit's headers: last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
// Stamps the moment the GUI thread sees the press of one keycode.
class Probe : public QAbstractNativeEventFilter
{
public:
    Probe(const QElapsedTimer &clock, xcb_keycode_t keycode)
        : m_clock(clock)
        , m_keycode(keycode)
    {
    }
    bool nativeEventFilter(const QByteArray &, void *message, long *) override
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS
            && reinterpret_cast<const xcb_key_press_event_t *>(event)->detail == m_keycode)
            seenAt = m_clock.nsecsElapsed();
        return false;
    }
    qint64 seenAt = 0;

private:
    const QElapsedTimer &m_clock;
    const xcb_keycode_t m_keycode;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int presses = app.arguments().value(1, QStringLiteral("200")).toInt();
    const int warmup = 20;
    QTemporaryDir config;
    ConfigV2::set_path2files(config.path());

    Display *sender = XOpenDisplay(nullptr);
    if (!sender)
        return 1;
    const KeyCode keys[3] = {XKeysymToKeycode(sender, XK_Control_L), XKeysymToKeycode(sender, XK_Alt_L),
                             XKeysymToKeycode(sender, XK_l)};

    QObject owner;
    auto *action = new CAction(QStringLiteral("Bench"), &owner);
    action->setDefaultShortcut(CKeyComb(QStringLiteral("Ctrl+Alt+[L]")));
    CHotkeysManager::instance()->addAction(action);
    if (!action->isGrabbed())
        return 1;

    QElapsedTimer clock;
    clock.start();
    Probe probe(clock, keys[2]);
    app.installNativeEventFilter(&probe);
    qint64 sentAt = 0;
    QVector<double> samples;
    QVector<double> delivered;
    int done = 0;
    const auto press = [&] {
        sentAt = clock.nsecsElapsed();
        XTestFakeKeyEvent(sender, keys[2], True, 0);
        XTestFakeKeyEvent(sender, keys[2], False, 0);
        XFlush(sender);
    };
    QObject::connect(action, &CAction::triggered, &app, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (done++ >= warmup) {
            samples << (now - sentAt) / 1000.0;
            delivered << (probe.seenAt - sentAt) / 1000.0;
        }
        if (done < warmup + presses)
            QTimer::singleShot(1, &app, press);
        else
            app.quit();
    });
    // Ctrl and Alt are held down throughout, as a user holds them before
    // the key: the toolkit has taken in their state change by the first
    // press.
    XTestFakeKeyEvent(sender, keys[0], True, 0);
    XTestFakeKeyEvent(sender, keys[1], True, 0);
    XSync(sender, False);
    QTimer::singleShot(100, &app, press);
    app.exec();
    XTestFakeKeyEvent(sender, keys[1], False, 0);
    XTestFakeKeyEvent(sender, keys[0], False, 0);
    XCloseDisplay(sender);
    QTextStream(stdout) << QString::number(Bench::median(samples), 'f', 1) << ' '
                        << QString::number(Bench::median(delivered), 'f', 1) << "\n";
    return 0;
}
