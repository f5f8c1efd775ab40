#ifndef CSSLERROR_P_H
#define CSSLERROR_P_H

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

class CSslErrorPrivate
{
public:
    QSslConfiguration configuration;
    QList<QSslError> errors;
    QString hostName;
};

#endif // CSSLERROR_P_H
