#include "signinevent.h"

SignInEvent::SignInEvent(bool signedIn)
    : ZirkoEvent(ZirkoEvent::SignIn)
    , m_signedIn(signedIn)
{
}

SignInEvent::~SignInEvent() = default;

SignInEvent *SignInEvent::clone() const
{
    return withAcceptedFlag(new SignInEvent(m_signedIn));
}
