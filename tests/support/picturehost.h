#ifndef PICTUREHOST_H
#define PICTUREHOST_H

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QUrl>

// A picture host of the test's own (picture_host.py) on a free port of
// 127.0.0.1, plain HTTP: the fixtures of tests/support/data/pictures,
// data/hostile-pictures and data/encoded-pictures by name, "/endless.png" (1 GiB without a length),
// "/declared.png" (the same announced) and "/page" (no picture).
class PictureHost
{
public:
    PictureHost();
    ~PictureHost();

    bool start();
    void stop();
    QUrl url(const QString &path) const;
    // The answers ended so far, each {"path", "sent"}.
    QList<QJsonObject> answers();
    // The bytes sent for path's answers; -1 while none has ended.
    qint64 sent(const QString &path);
    QString errorString() const { return m_error; }

private:
    QProcess m_process;
    QList<QJsonObject> m_answers;
    quint16 m_port = 0;
    QString m_error;
};

#endif // PICTUREHOST_H
