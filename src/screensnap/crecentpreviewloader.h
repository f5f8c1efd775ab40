#ifndef CRECENTPREVIEWLOADER_H
#define CRECENTPREVIEWLOADER_H

#include <QImage>
#include <QObject>
#include <QSize>

class QThread;
class CRecentPreviewReader;

// Reads a recent screensnap's picture copy and scales it to the preview's
// size in a thread of its own: a large picture takes a while to decode,
// and the recent screensnaps window keeps answering meanwhile. Only the
// newest request is answered, and requests passed over before their turn
// are not read. At its end the loader tells its thread to stop and hands
// it to CGivenUpThreads rather than wait for a decode under way.
class CRecentPreviewLoader : public QObject
{
    Q_OBJECT
public:
    explicit CRecentPreviewLoader(QObject *parent = nullptr);
    ~CRecentPreviewLoader() override;

    // Reads the copy at path (as the index names it), scaled to fit size.
    void load(const QString &path, const QSize &size);

signals:
    // The preview of the newest load(), null when its copy is missing,
    // unreadable or refused.
    void loaded(const QImage &preview);

private:
    void deliver(const QImage &preview, int request);

    QThread *mpThread;
    CRecentPreviewReader *mpReader;
    int mRequest = 0;
};

#endif // CRECENTPREVIEWLOADER_H
