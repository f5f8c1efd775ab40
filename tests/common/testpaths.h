#ifndef TESTPATHS_H
#define TESTPATHS_H

#include <QString>
#include "testpaths.h"

// Where a test program finds the checkout and the build tree it came from,
// worked out at run time from the program's own file: the build tree is the
// nearest folder above it with a CMakeCache.txt, and the checkout is the one
// that cache names. Nothing of either path is compiled in, so a clone in
// another folder reuses every compiled object from the compiler cache.
namespace TestPaths {
QString sourceDir();     // the checkout
QString binaryDir();     // the build tree (build/, build-sanitize/, ...)
QString testData();      // the source folder of this test: tests/<area>
QString supportDir();    // tests/support
QString clientBinary();  // the zirko-team program of this build
QString fakeCamera();    // the preloaded camera library of this build
QString testResolver();  // the tests' own resolver, preloaded into every test (support/testresolver.c)
QString artefacts();     // build tree's test-artefacts/ (screenshots, logs of failed runs)
QString programDir();    // the folder of the running program (its fixtures are built beside it)
} // namespace TestPaths

#endif // TESTPATHS_H
