#include "crandom.h"

#include <QRandomGenerator>

namespace {
QRandomGenerator &threadGenerator()
{
    static thread_local QRandomGenerator generator(1);
    return generator;
}
} // namespace

void CRandom::seed(quint32 value)
{
    threadGenerator().seed(value);
}

quint32 CRandom::generate()
{
    return threadGenerator().generate();
}
