#include "cscreengrabber.h"

#include <QPainter>

#include "core/csettingsv2ro.h"
#include "core/cwindowsystem.h"
#include "core/trace.h"
#include "core/x11helpers.h"

// Xlib after the toolkit: its macros (Bool, Status, None) break toolkit headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {
bool snapActiveMonitor()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Snapshots"));
    return settings.value(QStringLiteral("snapActiveMonitor"), true).toBool();
}

int sAttachError = 0;
int (*sPreviousHandler)(Display *, XErrorEvent *) = nullptr;

// A server that cannot reach our memory (a remote one) refuses the attach.
int attachErrorHandler(Display *, XErrorEvent *event)
{
    sAttachError = event->error_code;
    return 0;
}

int shift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int width(unsigned long mask)
{
    int w = 0;
    for (mask >>= shift(mask); mask & 1; mask >>= 1)
        ++w;
    return w;
}

// The usual 24-bit true-colour layout is already the toolkit's RGB32;
// anything else goes through the visual's masks pixel by pixel.
QImage toImage(XImage *image, const Visual *visual)
{
    QImage out(image->width, image->height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const bool native = image->bits_per_pixel == 32 && image->byte_order == LSBFirst
                        && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
    if (native) {
        const int bytes = image->width * 4;
        for (int y = 0; y < image->height; ++y)
            memcpy(out.scanLine(y), image->data + qsizetype(y) * image->bytes_per_line, size_t(bytes));
        return out;
    }
    const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    int shifts[3];
    int widths[3];
    for (int i = 0; i < 3; ++i) {
        shifts[i] = shift(masks[i]);
        widths[i] = width(masks[i]);
    }
    for (int y = 0; y < image->height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            int c[3];
            for (int i = 0; i < 3; ++i) {
                const unsigned long v = (pixel & masks[i]) >> shifts[i];
                const unsigned long max = widths[i] ? (1ul << widths[i]) - 1 : 1;
                c[i] = int(v * 255 / max);
            }
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    return out;
}

// The region from the server through shared memory; null when the server
// has no XShm or refuses it, so the caller falls back to a plain read.
QImage grabShared(Display *display, Window root, const XWindowAttributes &attributes, const QRect &r)
{
    if (!XShmQueryExtension(display))
        return QImage();
    XShmSegmentInfo segment;
    segment.shmid = -1;
    segment.shmaddr = nullptr;
    segment.readOnly = False;
    XImage *image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                                    &segment, unsigned(r.width()), unsigned(r.height()));
    if (!image)
        return QImage();
    QImage out;
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
    if (segment.shmid >= 0) {
        segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
        if (segment.shmaddr != reinterpret_cast<char *>(-1)) {
            x11Sync();
            sAttachError = 0;
            sPreviousHandler = XSetErrorHandler(attachErrorHandler);
            const bool attached = XShmAttach(display, &segment);
            x11Sync();
            XSetErrorHandler(sPreviousHandler);
            // Marked for removal now: it goes away with the last detach,
            // even if we never get to it.
            shmctl(segment.shmid, IPC_RMID, nullptr);
            if (attached && sAttachError == 0) {
                if (XShmGetImage(display, root, image, r.x(), r.y(), AllPlanes))
                    out = toImage(image, attributes.visual);
                XShmDetach(display, &segment);
                x11Sync();
            } else {
                qDebug() << Z_FUNC << ": shared memory refused, error" << sAttachError;
            }
            shmdt(segment.shmaddr);
        } else {
            shmctl(segment.shmid, IPC_RMID, nullptr);
        }
    }
    image->data = nullptr;
    XDestroyImage(image);
    return out;
}
} // namespace

CScreenGrabber::CScreenGrabber(QObject *parent)
    : QObject(parent)
{
}

CScreenGrabber *CScreenGrabber::instance()
{
    static CScreenGrabber grabber;
    return &grabber;
}

QImage CScreenGrabber::grabWindow(WId window, int x, int y, int w, int h)
{
    Display *display = x11Display();
    if (!display || window == 0)
        return QImage();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes))
        return QImage();
    if (w < 0)
        w = attributes.width - x;
    if (h < 0)
        h = attributes.height - y;
    // The picture comes from the root: what the user sees, windows on top
    // included, and no failure for a window partly off the screen.
    const Window root = attributes.root;
    int rootX = x;
    int rootY = y;
    Window child = 0;
    if (Window(window) != root && !XTranslateCoordinates(display, Window(window), root, x, y, &rootX, &rootY, &child))
        return QImage();
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(display, root, &rootAttributes))
        return QImage();
    const QRect region = QRect(rootX, rootY, w, h).intersected(QRect(0, 0, rootAttributes.width, rootAttributes.height));
    if (region.isEmpty())
        return QImage();

    QImage out = grabShared(display, root, rootAttributes, region);
    if (out.isNull()) {
        XImage *image = XGetImage(display, root, region.x(), region.y(), unsigned(region.width()),
                                  unsigned(region.height()), AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        out = toImage(image, rootAttributes.visual);
        XDestroyImage(image);
    }
    return out;
}

QVector<QRect> CScreenGrabber::monitors(int screen)
{
    QVector<QRect> rects;
    Display *display = x11Display();
    const Window root = x11RootWindow(screen);
    if (!display || root == 0)
        return rects;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return rects;
    const QRect whole(0, 0, attributes.width, attributes.height);

    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display, &event, &error) && XRRQueryVersion(display, &major, &minor)
        && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo *info = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            const QRect rect(info[i].x, info[i].y, info[i].width, info[i].height);
            if (info[i].primary)
                rects.prepend(rect);
            else
                rects.append(rect);
        }
        if (info)
            XRRFreeMonitors(info);
    }
    // Several monitors only through Xinerama (no RandR monitors, or RandR
    // seeing one screen of a Xinerama server).
    if (rects.size() < 2 && ScreenCount(display) == 1 && XineramaQueryExtension(display, &event, &error)
        && XineramaIsActive(display)) {
        int count = 0;
        XineramaScreenInfo *heads = XineramaQueryScreens(display, &count);
        if (heads && count > 1) {
            rects.clear();
            for (int i = 0; i < count; ++i)
                rects.append(QRect(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height));
        }
        if (heads)
            XFree(heads);
    }
    for (QRect &rect : rects)
        rect = rect.intersected(whole);
    rects.removeAll(QRect());
    if (rects.isEmpty())
        rects.append(whole);
    return rects;
}

QImage CScreenGrabber::grabActiveScreen()
{
    Display *display = x11Display();
    if (!display)
        return QImage();
    // The pointer is on exactly one X screen; its monitors are in that
    // screen's root coordinates.
    int screen = DefaultScreen(display);
    QPoint pointer;
    for (int s = 0; s < ScreenCount(display); ++s) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int winX = 0;
        int winY = 0;
        unsigned int mask = 0;
        if (XQueryPointer(display, RootWindow(display, s), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
            screen = s;
            pointer = QPoint(rootX, rootY);
            break;
        }
    }
    const QVector<QRect> rects = monitors(screen);
    QRect chosen = rects.value(0);
    for (const QRect &rect : rects) {
        if (rect.contains(pointer)) {
            chosen = rect;
            break;
        }
    }
    return grabWindow(WId(x11RootWindow(screen)), chosen.x(), chosen.y(), chosen.width(), chosen.height());
}

QImage CScreenGrabber::grabWholeScreen()
{
    Display *display = x11Display();
    if (!display)
        return QImage();
    const int screens = ScreenCount(display);
    if (snapActiveMonitor())
        return grabWindow(WId(x11RootWindow(CWindowSystem::activeWindowScreen())));
    if (screens == 1)
        return grabWindow(WId(x11RootWindow(-1)));

    QVector<QImage> pictures;
    int totalWidth = 0;
    int height = 0;
    for (int s = 0; s < screens; ++s) {
        const QImage picture = grabWindow(WId(x11RootWindow(s)));
        totalWidth += picture.width();
        height = qMax(height, picture.height());
        pictures.append(picture);
    }
    QImage composed(totalWidth, height, QImage::Format_RGB32);
    if (composed.isNull())
        return composed;
    composed.fill(Qt::black);
    QPainter painter(&composed);
    int left = 0;
    for (const QImage &picture : pictures) {
        painter.drawImage(left, 0, picture);
        left += picture.width();
    }
    return composed;
}

QImage CScreenGrabber::createScreenshot()
{
    return snapActiveMonitor() ? grabActiveScreen() : grabWholeScreen();
}
