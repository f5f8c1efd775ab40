#ifndef CGIVENUPTHREADS_H
#define CGIVENUPTHREADS_H

#include <functional>

#include <QDeadlineTimer>

class QThread;

// The one place the end of the program waits for threads. Two kinds come
// here: threads whose owner could no longer wait for them (a host lookup or
// a decode that does not end), and threads that run on their own until the
// end (the clock's tick, a proxy tunnel being built), each with how to tell
// it to stop. Either way the registry owns the thread from then on: it
// leaves the registry in its own finished(), so the registry holds only
// threads that still run, and it is deleted once, after it ended, in the
// application's thread (by a call posted there, or by the end's wait when no
// event loop runs any more), never in its own thread or in the one that gave
// it up: a thread that owns itself (moveToThread(this)) would otherwise be
// deleted inside its own finish, and one made in a worker could go there
// while the end deletes it too.
//
// The end of the program begins as its event loop ends (beginEnd()); from
// then on one bound holds for every wait: waitOrGiveUp() and deadline() in
// the windows' destructors wait no longer than what is left of it, and
// awaitEnd() tells each thread here to stop and waits for all of them once,
// within it; a later call, such as the one made as the application object
// goes, waits only for what is still left. A thread still running past it is
// left to the process's end: the program then ends at once (endNow()) with
// its exit code, after a line naming what held it, without destroying the
// application object, the settings or static data, so the thread finds them
// all as they were until the process is gone; as the application object goes
// that happens here, with the code given to beginEnd(). What our code does
// not wait for, the toolkit's own waits as the application object goes (its
// host lookups), enforceEnd() ends a moment (endGrace()) past the bound:
// never before our own end at the bound. Post routines that stop threads of
// their own hand them over with giveUp() instead of waiting: the end waits
// for them here. On its way out a given-up thread touches only the registry,
// which is never destroyed, and posts its deletion to the application
// object, which does not go while the thread runs.
class CGivenUpThreads
{
public:
    static const int DefaultEndBoundMs = 10000;
    // How long past the end's bound, or past enforceEnd() when that comes
    // later, the last guard lets the end run.
    static constexpr int DefaultEndGraceMs = 500;
    // How long the application's thread waits, as a given-up thread ends, for
    // that thread to leave its own finish: a moment, never the thread's whole
    // time, and never for another one held in its finish.
    static constexpr int PostedDeleteWaitMs = 100;

    // Takes thread (told to stop already, or running until stop is called):
    // no parent, deleted in the application's thread once it ended. A
    // deleteLater of the thread's own on its finished() is dropped.
    static void giveUp(QThread *thread, std::function<void()> stop = {});
    // Waits up to ms for thread (never past the end's bound once the end
    // began); true when it ended (the caller still owns it), otherwise it is
    // given up and false comes back.
    static bool waitOrGiveUp(QThread *thread, unsigned long ms);
    // A deadline ms from now, or the end's if the end began and that comes
    // first: for the waits of an end that are not for a thread.
    static QDeadlineTimer deadline(qint64 ms);
    // The usual end of a thread its owner has told to stop: awaited for the
    // stop bound (CZirko::threadStopTimeout(), never past the end's), then
    // deleted; one still running is given up instead, with a log line naming
    // what, and false comes back.
    static bool deleteOrGiveUp(QThread *thread, const char *what);
    // Tells every thread here to stop and waits until none runs, for at most
    // ms; true when none runs.
    static bool awaitAll(unsigned long ms = DefaultEndBoundMs);
    // The end of the program begins: its one bound is measured from the
    // first call (of this or awaitEnd()). exitCode is the process's, should
    // a thread outlast the bound as the application object goes.
    static void beginEnd(int exitCode = 0);
    // The end of the program: as awaitAll(), within the end's one bound.
    // Runs by itself as the application object goes, and may be called
    // earlier.
    static bool awaitEnd();
    // Ends the process at once with exitCode, after flushing the standard
    // streams: for an end that awaitEnd() could not bring about.
    [[noreturn]] static void endNow(int exitCode);
    // Our own end is done, only the application object's going is left: from
    // now until endOver(), should the process outlast endGrace() past the
    // end's bound (or past now, when the bound is spent), whatever holds it
    // (a wait of the toolkit's as the application object goes) it ends with
    // the exit code given to beginEnd(). Our own end at the bound (its line
    // naming what held it, endNow()) comes first. Without a thread to spare
    // for it the end goes on unguarded, with a log line. Tests that begin an
    // end in their own process leave it out.
    static void enforceEnd();
    // The application object is gone: what is left is the C library's exit.
    static void endOver();
    // How many threads here still run.
    static int running();

    // The end's bound (DefaultEndBoundMs); tests make it short. Setting it
    // also forgets an end already begun, and stands an enforced one down.
    static void setEndBound(int ms);
    static int endBound();
    // The last guard's grace (DefaultEndGraceMs), read as enforceEnd() arms
    // it; tests that look at our own end make it long, so that a slow moment
    // of theirs never lets the guard come first.
    static void setEndGrace(int ms);
    static int endGrace();
};

#endif // CGIVENUPTHREADS_H
