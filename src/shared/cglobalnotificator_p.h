#ifndef CGLOBALNOTIFICATOR_P_H
#define CGLOBALNOTIFICATOR_P_H

#include "shared/cglobalnotificator.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QMessageBox;
class CSecurityWarningDialog;

class CGlobalNotificatorPrivate
{
    Q_DECLARE_PUBLIC(CGlobalNotificator)
public:
    explicit CGlobalNotificatorPrivate(CGlobalNotificator *q);

    QMessageBox *newMessageBox(const QString &title, const QString &text) const;

    CGlobalNotificator *q_ptr;
    QPointer<CSecurityWarningDialog> securityWarning;
    // In the order the ids were first used; a closed box leaves a null entry.
    QList<QPair<QString, QPointer<QMessageBox>>> messageBoxes;
};

#endif // CGLOBALNOTIFICATOR_P_H
