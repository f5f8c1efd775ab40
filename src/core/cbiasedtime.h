#ifndef CBIASEDTIME_H
#define CBIASEDTIME_H

#include <QDateTime>

// The program's clock. Until a trusted time is known it is the system
// clock's local time, which is all this class offers so far.
class CBiasedTime
{
public:
    static QDateTime currentDateTime();

private:
    CBiasedTime() = delete;
};

#endif // CBIASEDTIME_H
