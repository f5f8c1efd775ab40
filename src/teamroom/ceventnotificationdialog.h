#ifndef CEVENTNOTIFICATIONDIALOG_H
#define CEVENTNOTIFICATIONDIALOG_H

#include <QDialog>
#include <QScopedPointer>

#include "teamroom/crosternotification.h"

namespace Ui {
class CEventNotificationDialog;
}

// Edits one member's event notification rule: the events that fire it, a
// notice or a conversation (one of the two), a sound, and whether it is
// used only once.
class CEventNotificationDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CEventNotificationDialog(QWidget *parent = nullptr);
    ~CEventNotificationDialog() override;

    CRosterNotification::UserEvents userEvents() const;
    CRosterNotification::UserEventActions userActions() const;
    // The rule's permanent flag is the inverse.
    bool notifyOnlyOnce() const;

public slots:
    void setSelectedUserName(const QString &name);
    void setNotification(const CRosterNotification &rule);

private:
    QScopedPointer<Ui::CEventNotificationDialog> ui;
};

#endif // CEVENTNOTIFICATIONDIALOG_H
