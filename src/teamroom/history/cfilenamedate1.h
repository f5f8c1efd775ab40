#ifndef CFILENAMEDATE1_H
#define CFILENAMEDATE1_H

#include <QDateTime>
#include <QString>

// One conversation file met by the history import: its path, the partner
// and the conversation's start (null when the file gives none).
struct CFilenameDate1
{
    QString fileName;
    QString jid;
    QDateTime dateTime;
};

#endif // CFILENAMEDATE1_H
