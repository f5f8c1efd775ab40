#ifndef CGIVENUPTHREADS_H
#define CGIVENUPTHREADS_H

class QThread;

// Threads whose owner could no longer wait for them (a host lookup or a bus
// call that does not end): the owner has told the thread to stop and hands it
// over here. Each one deletes itself when it ends; those still running when
// the application object goes are awaited once more, with one bound for all,
// so that none reads settings or the application after they are gone.
class CGivenUpThreads
{
public:
    // Takes thread (told to stop already): no parent, deleted when it ends.
    static void giveUp(QThread *thread);
    // Waits up to ms for thread; true when it ended (the caller still owns
    // it), otherwise it is given up and false comes back.
    static bool waitOrGiveUp(QThread *thread, unsigned long ms);
    // Awaits every thread given up, for at most ms in all; runs by itself as
    // the application object goes, and may be called earlier.
    static void awaitAll(unsigned long ms = 10000);
    // How many given-up threads still run.
    static int running();
};

#endif // CGIVENUPTHREADS_H
