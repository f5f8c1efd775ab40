#ifndef STARTUP_H
#define STARTUP_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The application proper: builds everything in a fixed order, runs the event
// loop and tears down again. Returns the loop's result, or 0 when the start
// was handed over to an instance that already runs.
int submain(int argc, char **argv);

// The element after the first one equal to option, taken unchanged even when
// it starts with "--"; empty when option is missing or last.
QString optionValue(const QStringList &arguments, const QString &option);

// Reserves the fixed numbers of the application event types with the toolkit.
void registerEventTypes();

// Registers the value types that travel in queued signals and settings.
void registerMetaTypes();

// Runs work after the first expose of window (when it is on the screen), or
// at the first turn of the event loop when there is no window.
void afterFirstExpose(QWidget *window, const std::function<void()> &work);

namespace Startup {
// "Application started [version …] [revision …] [arch …] oldType==N", from
// the build constants and CZirko::architecture().
QString startupLine(int loggerType);
} // namespace Startup

#endif // STARTUP_H
