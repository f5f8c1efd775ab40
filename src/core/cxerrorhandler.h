#ifndef CXERRORHANDLER_H
#define CXERRORHANDLER_H

#include <QObject>
#include <QScopedPointer>

class CXerrorHandlerPrivate;

// Replaces the X library's error handler of the process (which ends the
// program) by one that logs the error and goes on. Destroying the object puts
// the previous handler back.
class CXerrorHandler : public QObject
{
    Q_OBJECT
public:
    explicit CXerrorHandler(QObject *parent = nullptr);
    ~CXerrorHandler() override;

public slots:
    void setHandleXErrors(bool handle);

private:
    Q_DECLARE_PRIVATE(CXerrorHandler)
    QScopedPointer<CXerrorHandlerPrivate> d_ptr;
};

#endif // CXERRORHANDLER_H
