#include "signedin.h"

#include <QAtomicInt>

namespace {
QAtomicInt s_signedIn(0);
}

void setSignedIn(bool signedIn)
{
    s_signedIn.storeRelease(signedIn ? 1 : 0);
}

bool isSignedIn()
{
    return s_signedIn.loadAcquire() != 0;
}
