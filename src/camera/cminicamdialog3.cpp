#include "cminicamdialog3.h"

CMinicamDialog3::CMinicamDialog3(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CMinicamDialog3"));
    setWindowTitle(tr("Minicam"));
    resize(320, 240);
}
