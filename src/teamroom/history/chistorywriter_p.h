#ifndef CHISTORYWRITER_P_H
#define CHISTORYWRITER_P_H

#include "teamroom/history/chathistoryfile.h"
#include "teamroom/history/chistorywriter.h"

class CHistoryWriterPrivate
{
    Q_DECLARE_PUBLIC(CHistoryWriter)
public:
    explicit CHistoryWriterPrivate(CHistoryWriter *q);

    // The partner folder of the jid; empty (with a warning) without a
    // usable jid.
    QString absoluteHistoryPath() const;

    CHistoryWriter *q_ptr;
    QString jid;
    ChatHistoryFile file;
};

#endif // CHISTORYWRITER_P_H
