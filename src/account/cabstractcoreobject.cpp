#include "cabstractcoreobject.h"

#include "account/cselectcontractdialog.h"
#include "account/cuserdata.h"
#include "core/imagehelpers.h"
#include "core/trace.h"

CAbstractCoreObject::CAbstractCoreObject(QObject *parent)
    : QObject(parent)
{
}

CAbstractCoreObject::~CAbstractCoreObject() = default;

QString CAbstractCoreObject::userId() const
{
    return CUserData::userId();
}

QString CAbstractCoreObject::password() const
{
    return CUserData::password();
}

CTeam CAbstractCoreObject::currentCompany() const
{
    return CUserData::currentCompany();
}

void CAbstractCoreObject::emitExitRequest()
{
    emit exitRequest();
}

void CAbstractCoreObject::reset()
{
}

Contract CAbstractCoreObject::selectContract(const QList<Contract> &contracts)
{
    if (contracts.isEmpty()) {
        qDebug() << Z_FUNC << ": contracts list is empty!";
        return Contract();
    }
    CSelectContractDialog dialog;
    dialog.setWindowIcon(applicationIcon());
    dialog.setWindowFlags(Qt::Window);
    dialog.setContracts(contracts);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.currentContract();
    return Contract();
}
