#ifndef STARTUP_H
#define STARTUP_H

#include <QString>
#include <QStringList>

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

namespace Startup {
// Build constants shown in the start-up line and the application version
// (the architecture name is CZirko::architecture()).
extern const char *const version;
extern const int revision;

// "Application started [version …] [revision …] [arch …] oldType==N"
QString startupLine(int loggerType);
} // namespace Startup

#endif // STARTUP_H
