// Every test program draws without OpenGL, as the client does: the tile's
// scenes are drawn in software (run-test.sh), so nothing needs it. Left to
// itself, Qt's X11 platform sets OpenGL up for each application and Mesa's
// software driver is loaded, then unloaded at exit with allocations still
// held, where the leak check can no longer say whose they are.
// The programs a test starts (the client among them) get the environment
// the test was given, so the variable goes once the application has read it.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGlobal>

namespace {
const char *const Variable = "QT_XCB_GL_INTEGRATION";
bool setHere = false;

struct WithoutOpenGl
{
    WithoutOpenGl()
    {
        if (!qEnvironmentVariableIsSet(Variable)) {
            qputenv(Variable, "none");
            setHere = true;
        }
    }
} withoutOpenGl;

void forgetForOtherPrograms()
{
    if (!setHere)
        return;
    // The X11 platform reads it when first asked about OpenGL: ask now.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QOpenGLContext::supportsThreadedOpenGL();
    qunsetenv(Variable);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(forgetForOtherPrograms)
