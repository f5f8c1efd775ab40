#include "cbiasedtime.h"

QDateTime CBiasedTime::currentDateTime()
{
    return QDateTime::currentDateTime();
}
