#ifndef CABSTRACTCOREOBJECT_H
#define CABSTRACTCOREOBJECT_H

#include "network/contract.h"
#include "network/cteam.h"

#include <QList>
#include <QObject>

// Base of the long-lived core objects (time tracker, offline-cache uploader,
// screensnap controller, short-link object): an exit request, reset and
// settings reload that each of them implements, the signed-in user's data,
// and a modal contract chooser, to be called on the GUI thread.
class CAbstractCoreObject : public QObject
{
    Q_OBJECT
public:
    explicit CAbstractCoreObject(QObject *parent = nullptr);
    ~CAbstractCoreObject() override;

    QString userId() const;
    QString password() const;
    CTeam currentCompany() const;

    // Lets the user choose one of the contracts; a null, paused contract
    // when the list is empty or the choice is cancelled.
    Contract selectContract(const QList<Contract> &contracts);

signals:
    void exitRequest();

public slots:
    void emitExitRequest();
    virtual void reset();
    virtual void readSettings() = 0;
};

#endif // CABSTRACTCOREOBJECT_H
