#ifndef CTOVANISETTINGS_P_H
#define CTOVANISETTINGS_P_H

#include "tasks/ctovanisettings.h"

#include <QMap>
#include <QPair>

class CTovaniSettingsPrivate
{
    Q_DECLARE_PUBLIC(CTovaniSettings)
public:
    explicit CTovaniSettingsPrivate(CTovaniSettings *q);

    void readFile();
    QPair<QString, QVariant> parseLine(const QString &line) const;

    CTovaniSettings *q_ptr;
    QString fileName;
    QMap<QString, QVariant> values;
    qint64 memosPosition = -1;
    QList<CMemo> memos;

private:
    void readMemos(int count, const QString &memoLine);
    void storeMemos();
};

#endif // CTOVANISETTINGS_P_H
