#ifndef QUICKRENDERING_H
#define QUICKRENDERING_H

namespace QuickRendering {

// Before the first scene exists: the tile's scenes are drawn by the
// software renderer unless QT_QUICK_BACKEND names another. True when they
// are drawn in software, so that nothing in the program needs OpenGL.
bool chooseSoftwareScenes();

} // namespace QuickRendering

#endif // QUICKRENDERING_H
