#ifndef HISTORYSEARCHDATA_H
#define HISTORYSEARCHDATA_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One hit of a history search: a conversation file holding a match.
struct HistorySearchData
{
    QString fileName;   // absolute path of the conversation file
    QDateTime dateTime; // the conversation's start, local time
    QString jid;        // the partner: the folder holding the file
};

Q_DECLARE_METATYPE(HistorySearchData)

#endif // HISTORYSEARCHDATA_H
