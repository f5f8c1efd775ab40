#ifndef STARTUP_H
#define STARTUP_H

// The application proper: builds everything in a fixed order, runs the event
// loop and tears down again. Returns the loop's result, or 0 when the start
// was handed over to an instance that already runs.
int submain(int argc, char **argv);

// Registers the value types that travel in queued signals and settings.
void registerMetaTypes();

#endif // STARTUP_H
