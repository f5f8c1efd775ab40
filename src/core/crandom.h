#ifndef CRANDOM_H
#define CRANDOM_H

#include <QtGlobal>

// The calling thread's pseudo-random generator: each thread has its own,
// seeded with 1 until someone reseeds it. Reseeding affects every user of the
// generator on that thread (the back-off timers reseed it with the time, the
// tracker with the corrected clock), which is why they share one.
class CRandom
{
public:
    static void seed(quint32 value);
    // A value from the whole 32-bit range.
    static quint32 generate();

private:
    CRandom() = delete;
};

#endif // CRANDOM_H
