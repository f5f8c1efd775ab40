#ifndef ATCOMMANDEVENT_H
#define ATCOMMANDEVENT_H

#include <QStringList>

#include "core/zirkoevent.h"

// An automation command, as words.
class ATcommandEvent : public ZirkoEvent
{
public:
    explicit ATcommandEvent(const QStringList &command);
    ~ATcommandEvent() override;

    ATcommandEvent *clone() const override;

    QStringList command() const { return m_command; }

    // The words as they may be traced: the text typed into a password
    // field ("settext <component> password <text>") masked.
    static QStringList shownCommand(const QStringList &words);

private:
    QStringList m_command;
};

#endif // ATCOMMANDEVENT_H
