#include "cwindowsystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

#include "core/trace.h"
#include "core/x11helpers.h"

// Xlib after the toolkit: its macros (Bool, Status, None) break toolkit headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

namespace {
typedef int (*XErrorHandlerFn)(Display *, XErrorEvent *);

// The handler that the title read replaced, while it runs.
XErrorHandlerFn sSavedHandler = nullptr;

const char *const kNameProperties[] = {"_NET_WM_NAME", "WM_NAME"};
const long kNameLength = 100;   // 32-bit units: at most 400 bytes of a name

struct XFreeDeleter
{
    void operator()(unsigned char *data) const
    {
        if (data)
            XFree(data);
    }
};

// The whole property, or none; the caller frees it.
unsigned char *getX11Property(Window window, Atom property, Atom type, unsigned long *items)
{
    Display *display = x11Display();
    *items = 0;
    Atom actualType = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 2147483647L, False, type, &actualType, &format,
                           items, &after, &data) != Success) {
        qWarning() << Z_FUNC << ": cannot read property" << property << "of window" << window;
        return nullptr;
    }
    if (*items == 0 && data) {
        XFree(data);
        return nullptr;
    }
    return data;
}

bool isNoWindow(Display *display, Window window)
{
    return window == 0 || window == PointerRoot || window == DefaultRootWindow(display);
}

void getActiveWindow(Display *display, Window *window, int *revert)
{
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
    if (active != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 100, False,
                                              AnyPropertyType, &type, &format, &items, &after, &data);
        std::unique_ptr<unsigned char, XFreeDeleter> owner(data);
        // Xlib hands 32-bit items over as longs; anything else is no window id.
        if (status == Success && data && items >= 1 && format == 32) {
            *window = Window(reinterpret_cast<unsigned long *>(data)[0]);
            *revert = 0;
            return;
        }
    }
    Window focus = 0;
    int state = 0;
    XGetInputFocus(display, &focus, &state);
    *window = focus;
    *revert = state;
}

// A name cut at the length limit may end inside a UTF-8 sequence: drop the
// piece so the title does not end in a replacement character.
void chopIncompleteUtf8(QByteArray *bytes)
{
    for (int back = 1; back <= 4 && back <= bytes->size(); ++back) {
        const uchar c = uchar(bytes->at(bytes->size() - back));
        if ((c & 0xC0) == 0x80)
            continue;   // a continuation byte: look further back
        int length = 1;
        if ((c & 0xE0) == 0xC0)
            length = 2;
        else if ((c & 0xF0) == 0xE0)
            length = 3;
        else if ((c & 0xF8) == 0xF0)
            length = 4;
        if (length > back)
            bytes->chop(back);
        return;
    }
}

QString getWindowName(Display *display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom compound = XInternAtom(display, "COMPOUND_TEXT", False);
    QByteArray name;
    for (const char *propertyName : kNameProperties) {
        const Atom property = XInternAtom(display, propertyName, True);
        if (property == 0)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        const int status = XGetWindowProperty(display, window, property, 0, kNameLength, False, AnyPropertyType,
                                              &type, &format, &items, &after, &data);
        std::unique_ptr<unsigned char, XFreeDeleter> owner(data);
        if (status != Success || !data || items == 0 || format != 8)
            continue;
        const char *text = reinterpret_cast<const char *>(data);
        QByteArray accepted;
        if (type == XA_STRING || type == utf8)
            accepted = QByteArray(text, int(items));
        else if (type == compound && items >= 3 && text[0] == 0x1B && text[1] == '(' && text[2] == 'B')
            accepted = QByteArray(text + 3, int(items) - 3);
        // A C string ends at its first zero byte.
        const int end = accepted.indexOf('\0');
        if (end >= 0)
            accepted.truncate(end);
        if (after > 0)
            chopIncompleteUtf8(&accepted);
        if (!accepted.isEmpty()) {
            name = accepted;
            break;
        }
    }
    if (name.isEmpty()) {
        char *fetched = nullptr;
        if (XFetchName(display, window, &fetched) && fetched)
            name = QByteArray(fetched);
        if (fetched)
            XFree(fetched);
    }
    return QString::fromUtf8(name);
}

// A window can vanish between our queries: its errors are expected.
int windowErrorHandler(Display *display, XErrorEvent *event)
{
    if (event->error_code == BadWindow || event->error_code == BadMatch || event->error_code == BadDrawable)
        return 0;
    return sSavedHandler ? sSavedHandler(display, event) : 0;
}

bool queryParent(Display *display, Window window, Window *parent)
{
    Window root = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    *parent = 0;
    const bool ok = XQueryTree(display, window, &root, parent, &children, &count) != 0;
    if (children)
        XFree(children);
    return ok;
}

// Desktop entries: reserved characters make an argument quoted, and inside
// quotes '"', '`', '$' and '\' take a backslash; '%' is doubled as it starts
// field codes; then the string escapes of the file format apply.
QString quoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = argument.isEmpty();
    for (const QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote)
        out += QLatin1Char('"');
    for (const QChar c : argument) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            out += QLatin1Char('\\');
        out += c;
    }
    if (quote)
        out += QLatin1Char('"');
    return out;
}

QString escapeDesktopString(const QString &value)
{
    QString out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}
} // namespace

QString CWindowSystem::activeWindowTitle()
{
    Display *display = x11Display();
    if (!display)
        return QString();
    x11Sync();
    sSavedHandler = XSetErrorHandler(windowErrorHandler);

    Window window = 0;
    int revert = 0;
    getActiveWindow(display, &window, &revert);
    QString title;
    if (!isNoWindow(display, window)) {
        title = getWindowName(display, window);
        Window parent = 0;
        if (title.isEmpty() && revert == RevertToParent && queryParent(display, window, &parent)
            && !isNoWindow(display, parent))
            title = getWindowName(display, parent);
    }
    if (title.isEmpty())
        title = QStringLiteral("no title");

    x11Sync();
    XSetErrorHandler(sSavedHandler);
    sSavedHandler = nullptr;
    return title;
}

WId CWindowSystem::activeWindowWithBorder()
{
    Display *display = x11Display();
    if (!display)
        return 0;
    const Window root = DefaultRootWindow(display);
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    unsigned long items = 0;
    std::unique_ptr<unsigned char, XFreeDeleter> data(getX11Property(root, activeAtom, XA_WINDOW, &items));
    if (!data)
        return 0;
    const Window active = Window(reinterpret_cast<unsigned long *>(data.get())[0]);
    if (active == 0)
        return 0;

    Window window = active;
    for (int level = 0; level < 5; ++level) {
        Window parent = 0;
        if (!queryParent(display, window, &parent))
            break;
        if (parent == root)
            return WId(window);
        window = parent;
    }
    return WId(active);
}

int CWindowSystem::activeWindowScreen()
{
    Display *display = x11Display();
    if (!display)
        return 0;
    Window window = 0;
    int revert = 0;
    getActiveWindow(display, &window, &revert);
    XWindowAttributes attributes;
    if (window != 0 && window != PointerRoot && XGetWindowAttributes(display, window, &attributes) && attributes.screen)
        return XScreenNumberOfScreen(attributes.screen);
    return DefaultScreen(display);
}

int CWindowSystem::userIdleTime()
{
    Display *display = x11Display();
    int event = 0;
    int error = 0;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error))
        return 0;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    int idle = 0;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = int(info->idle);
    XFree(info);
    return idle;
}

bool CWindowSystem::isScreenSaverOn()
{
    Display *display = x11Display();
    if (!display)
        return false;
    int event = 0;
    int error = 0;
    if (XScreenSaverQueryExtension(display, &event, &error)) {
        XScreenSaverInfo *info = XScreenSaverAllocInfo();
        bool on = false;
        if (info) {
            if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
                on = info->state == ScreenSaverOn;
            XFree(info);
        }
        if (on)
            return true;
    }
    if (DPMSQueryExtension(display, &event, &error) && DPMSCapable(display)) {
        CARD16 level = 0;
        BOOL enabled = False;
        if (DPMSInfo(display, &level, &enabled))
            return enabled && level != DPMSModeOn;
    }
    return false;
}

void CWindowSystem::bringToFront(QWidget *widget)
{
    if (!widget)
        return;
    if (widget->isHidden())
        widget->show();
    if (!widget->isWindow()) {
        if (QWidget *focus = widget->focusWidget())
            focus->setFocus();
        return;
    }
    widget->raise();
    if (Display *display = x11Display()) {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(widget->winId());
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        x11Sync();
    }
    widget->activateWindow();
}

void CWindowSystem::demandAttention(QWidget *widget)
{
    Display *display = x11Display();
    if (!widget || !display)
        return;
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(widget->window()->winId());
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False));
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    x11Sync();
}

QString CWindowSystem::desktopExecValue(const QString &program)
{
    QString quoted = quoteExecArgument(program);
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    return escapeDesktopString(quoted);
}

void CWindowSystem::setupAutoLaunch(bool enable)
{
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    const QString executable = QCoreApplication::applicationFilePath();
    const QString fileName = QFileInfo(executable).fileName();
    const QString kdeFolder = QDir(home + QLatin1String(".kde4")).exists() ? QStringLiteral(".kde4")
                                                                              : QStringLiteral(".kde");
    const QString link = home + kdeFolder + QLatin1String("/Autostart/") + fileName;
    const QString desktopFile = home + QLatin1String(".config/autostart/") + fileName + QLatin1String(".desktop");

    if (!enable) {
        QFile::remove(link);
        QFile::remove(desktopFile);
        return;
    }
    QDir().mkpath(home + kdeFolder + QLatin1String("/Autostart"));
    if (!QFileInfo(link).isSymLink())
        QFile::link(executable, link);
    QDir().mkpath(home + QLatin1String(".config/autostart"));
    QFile file(desktopFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << Z_FUNC << ": cannot write" << desktopFile << ":" << file.errorString();
        return;
    }
    const QByteArray content = "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=Zirko Time Tracker\n"
                               "Encoding=UTF-8\n"
                               "Version=1.0\n"
                               "Exec=" + desktopExecValue(executable).toUtf8() + "\n"
                               "X-GNOME-Autostart-enabled=true\n";
    file.write(content);
}
