#ifndef SHOWNLINES_H
#define SHOWNLINES_H

#include <QCoreApplication>
#include <QEvent>

#include "teamroom/cmessageview.h"

// What the message view shows once the lines added in this turn of the
// event loop are in (the view puts them in together at the next turn).
inline QString shownLines(CMessageView *view)
{
    QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    return view->toPlainText();
}

#endif // SHOWNLINES_H
