#ifndef CMULTIPARTBODY_H
#define CMULTIPARTBODY_H

#include <QIODevice>

#include <memory>

class CNetworkRequest;
class CMultipartBodyPrivate;

// The multipart/form-data body of a request as a device that produces it
// while it is read: texts and pictures are made when the body is made, file
// parts are read from their files in pieces as the reader asks, so the
// memory held does not grow with the files. The size is known from the
// start (the parts' sizes), and so is the boundary: every part is looked
// through once for it when the body is made, and a part that holds it makes
// a fresh one. A file part that changes size or vanishes before it has been
// read fails the read (-1) with an error string that names the file.
class CMultipartBody : public QIODevice
{
    Q_OBJECT
public:
    explicit CMultipartBody(const CNetworkRequest &request, QObject *parent = nullptr);
    ~CMultipartBody() override;

    // The boundary to announce in the Content-Type header.
    QByteArray boundary() const;

    bool isSequential() const override;
    qint64 size() const override;
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    std::unique_ptr<CMultipartBodyPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CMultipartBody)
};

#endif // CMULTIPARTBODY_H
