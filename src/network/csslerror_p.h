#ifndef CSSLERROR_P_H
#define CSSLERROR_P_H

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

#include <optional>

class CSslErrorPrivate
{
public:
    // Only a question that carries one holds it: an empty configuration
    // loads the system's certificate store, which an empty question made at
    // start-up must not wait for.
    std::optional<QSslConfiguration> configuration;
    QList<QSslError> errors;
    QString hostName;
};

#endif // CSSLERROR_P_H
