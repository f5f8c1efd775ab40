#ifndef CJIDMODEL_H
#define CJIDMODEL_H

#include <QString>

// The process-wide table of display names by chat address that the chat
// history reads. For now only the table: the history's model of addresses
// is built with the conversations.
class CJidModel
{
public:
    static void setUserName(const QString &jid, const QString &name);
    static QString userName(const QString &jid);

private:
    CJidModel() = delete;
};

#endif // CJIDMODEL_H
