#include "startuphelpers.h"

#include "core/buildconstants.h"
#include "core/czirko.h"
#include "core/trace.h"
#include "core/zirkoeventregistration.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Startup {
QString startupLine(int loggerType)
{
    QString line = QStringLiteral("Application started ");
    line += QStringLiteral("[version %1] ").arg(BuildConstants::versionNumber());
    line += QStringLiteral("[revision %1] ").arg(BuildConstants::revision());
    QString arch = QStringLiteral("[arch %1]").arg(CZirko::architecture());
    if (arch.contains(QLatin1String("%1")))
        arch = arch.arg(QStringLiteral("Unknown"));
    line += arch;
    line += QStringLiteral(" oldType==%1").arg(loggerType);
    return line;
}
} // namespace Startup

QString optionValue(const QStringList &arguments, const QString &option)
{
    const int index = arguments.indexOf(option);
    if (index < 0 || index + 1 >= arguments.size())
        return QString();
    return arguments.at(index + 1);
}

void registerEventTypes()
{
    // Only logged: nothing depends on the registry granting the wished number.
    for (const ZirkoEventRegistration &registration : ZirkoEventRegistration::all())
        qDebug() << qPrintable(registration.logText()) << QEvent::registerEventType(registration.type());
}

namespace {

// Runs its work once, at the first expose of a window, then goes.
class ExposeWatcher : public QObject
{
public:
    ExposeWatcher(QWindow *window, std::function<void()> work)
        : QObject(window)
        , m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            // After this event has been handled, so that the first frame goes out first.
            QTimer::singleShot(0, [work = m_work] { work(); });
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterFirstExpose(QWidget *window, const std::function<void()> &work)
{
    if (window && window->windowHandle()) {
        new ExposeWatcher(window->windowHandle(), work);
        return;
    }
    QTimer::singleShot(0, work);
}
