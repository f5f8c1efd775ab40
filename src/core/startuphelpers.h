#ifndef STARTUPHELPERS_H
#define STARTUPHELPERS_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The steps of start-up that need no area above the frame; submain (app/)
// runs them in its order.

// The element after the first one equal to option, taken unchanged even when
// it starts with "--"; empty when option is missing or last.
QString optionValue(const QStringList &arguments, const QString &option);

// Reserves the fixed numbers of the application event types with the toolkit.
void registerEventTypes();

// Runs work after the first expose of window (when it is on the screen), or
// at the first turn of the event loop when there is no window.
void afterFirstExpose(QWidget *window, const std::function<void()> &work);

namespace Startup {
// "Application started [version …] [revision …] [arch …] oldType==N", from
// the build constants and CZirko::architecture().
QString startupLine(int loggerType);
} // namespace Startup

#endif // STARTUPHELPERS_H
