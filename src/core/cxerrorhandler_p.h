#ifndef CXERRORHANDLER_P_H
#define CXERRORHANDLER_P_H

#include "core/cxerrorhandler.h"

#include <X11/Xlib.h>

class CXerrorHandlerPrivate
{
    Q_DECLARE_PUBLIC(CXerrorHandler)
public:
    typedef int (*XErrorHandlerFn)(Display *, XErrorEvent *);

    explicit CXerrorHandlerPrivate(CXerrorHandler *q);
    ~CXerrorHandlerPrivate();

    void setOwnHandler();
    void restoreOldHandler();
    static int errorHandler(Display *display, XErrorEvent *event);

    CXerrorHandler *q_ptr;
    XErrorHandlerFn oldHandler = nullptr;

private:
    static void syncDisplay();
};

#endif // CXERRORHANDLER_P_H
