#include "atcommandevent.h"

#include "core/czirko.h"

ATcommandEvent::ATcommandEvent(const QStringList &command)
    : ZirkoEvent(ZirkoEvent::ATcommand)
    , m_command(command)
{
}

ATcommandEvent::~ATcommandEvent() = default;

ATcommandEvent *ATcommandEvent::clone() const
{
    return withAcceptedFlag(new ATcommandEvent(m_command));
}

QStringList ATcommandEvent::shownCommand(const QStringList &words)
{
    QStringList shown = words;
    if (shown.size() > 3 && shown.at(0) == QLatin1String("settext") && shown.at(2) == QLatin1String("password"))
        shown[3] = CZirko::passwordMask(shown.at(3));
    return shown;
}
