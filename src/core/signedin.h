#ifndef SIGNEDIN_H
#define SIGNEDIN_H

// The process-wide signed-in flag: the team room sets it when its sign-in
// succeeds and clears it at sign-out; the time tracker reads it before it
// shows the memo dialog. Safe on any thread.
void setSignedIn(bool signedIn);
bool isSignedIn();

#endif // SIGNEDIN_H
