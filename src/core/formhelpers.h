#ifndef FORMHELPERS_H
#define FORMHELPERS_H

#include <QLatin1String>

// Forms built in code give their parts the object names their designer
// forms had: the tests, the saved states and the style sheets find them by
// these names.
template<class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

#endif // FORMHELPERS_H
