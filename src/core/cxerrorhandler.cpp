#include "cxerrorhandler.h"

#include "core/trace.h"
#include "core/x11helpers.h"

// Xlib's macros (None, Bool, ...) clash with toolkit headers: keep it last.
#include "cxerrorhandler_p.h"

CXerrorHandlerPrivate::CXerrorHandlerPrivate(CXerrorHandler *q)
    : q_ptr(q)
{
}

CXerrorHandlerPrivate::~CXerrorHandlerPrivate()
{
    qDebug() << Z_FUNC;
    restoreOldHandler();
}

void CXerrorHandlerPrivate::syncDisplay()
{
    // Xlib and the toolkit share one connection: the sync pushes out what
    // the toolkit has queued too, and keeps the events.
    x11Sync();
}

void CXerrorHandlerPrivate::setOwnHandler()
{
    qDebug() << Z_FUNC << ": set app error handler," << " old handler == " << (oldHandler != nullptr);
    XErrorHandlerFn previous = XSetErrorHandler(&CXerrorHandlerPrivate::errorHandler);
    // A second call must not save our own handler as the one to put back.
    if (previous != &CXerrorHandlerPrivate::errorHandler)
        oldHandler = previous;
    syncDisplay();
}

void CXerrorHandlerPrivate::restoreOldHandler()
{
    qDebug() << Z_FUNC << ": restore X error handler," << " old handler == " << (oldHandler != nullptr);
    if (!oldHandler)
        return;
    XSetErrorHandler(oldHandler);
    oldHandler = nullptr;
    syncDisplay();
}

int CXerrorHandlerPrivate::errorHandler(Display *display, XErrorEvent *event)
{
    char text[1000];
    text[0] = '\0';
    XGetErrorText(display, event->error_code, text, sizeof(text));
    qDebug() << Z_FUNC << ": Ignoring XLib error: error code == " << event->error_code
             << " request code == " << event->request_code << "\n"
             << " error message: " << text;
    return 0;
}

CXerrorHandler::CXerrorHandler(QObject *parent)
    : QObject(parent)
    , d_ptr(new CXerrorHandlerPrivate(this))
{
}

CXerrorHandler::~CXerrorHandler() = default;

void CXerrorHandler::setHandleXErrors(bool handle)
{
    Q_D(CXerrorHandler);
    qDebug() << Z_FUNC << ": handle == " << handle;
    if (handle)
        d->setOwnHandler();
    else
        d->restoreOldHandler();
}
