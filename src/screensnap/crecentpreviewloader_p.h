#ifndef CRECENTPREVIEWLOADER_P_H
#define CRECENTPREVIEWLOADER_P_H

#include <QAtomicInt>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

// Lives in the loader's thread and reads there. The loader tells it which
// request is the newest and when to stop, from its own thread: a request
// passed over before its turn is not read, and after the stop nothing is
// read or answered.
class CRecentPreviewReader : public QObject
{
    Q_OBJECT
public:
    // Both from any thread.
    void setNewest(int request);
    void stop();

    // In the reader's thread.
    void read(const QString &path, const QSize &size, int request);

signals:
    void loaded(const QImage &preview, int request);

private:
    bool isWanted(int request) const;

    QAtomicInt mNewest;
    // Set once, never reset.
    QAtomicInt mStopped;
};

#endif // CRECENTPREVIEWLOADER_P_H
