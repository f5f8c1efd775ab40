#ifndef SIGNINEVENT_H
#define SIGNINEVENT_H

#include "core/zirkoevent.h"

// The user signed in.
class SignInEvent : public ZirkoEvent
{
public:
    explicit SignInEvent(bool signedIn);
    ~SignInEvent() override;

    SignInEvent *clone() const override;

    bool isSignedIn() const { return m_signedIn; }

private:
    bool m_signedIn;
};

#endif // SIGNINEVENT_H
