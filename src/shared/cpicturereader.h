#ifndef CPICTUREREADER_H
#define CPICTUREREADER_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <atomic>

// What one picture read may take: pictures come from outside (a picture
// host, caches on disk that anything may have written).
struct PictureBounds
{
    // The largest size decoded, as the picture's header declares it.
    QSize limit = QSize(4096, 4096);
    // The picture is kept no larger than this, in its own aspect; an empty
    // size keeps it as decoded.
    QSize shown;
    // Only this format (as QImageReader names it) when set, never guessed
    // from the bytes.
    QByteArray format;
    // readFile(): the largest file read.
    qint64 maxFileBytes = 4 * 1024 * 1024;
};

// Decodes pictures from outside, refusing what could be used against us
// before anything is decoded or allocated for it: only raster formats (no
// SVG or other documents), judged as PictureCheck judges pictures from
// outside (the size their header declares within the bound, for a GIF its
// whole logical screen, then what the header does not declare: a PNG's
// pixel data, a JPEG's scans, a GIF's codes), and decoded from only what
// their decoder needs to draw them (a PNG without its text and profiles). A
// picture is kept at the size it is shown at, so what is held follows what
// is drawn.
//
// The roster's picture loader keeps one in a thread of its own and hands it
// the bodies through decode(), and stop()s it as it goes; read() and
// readFile() are the same checks in the calling thread.
class CPictureReader : public QObject
{
    Q_OBJECT
public:
    explicit CPictureReader(QObject *parent = nullptr);
    ~CPictureReader() override;

    // The largest picture decoded by default, 4096 x 4096.
    static QSize maxSize();
    // The formats decoded, as QImageReader names them.
    static QList<QByteArray> formats();

    // The picture in data, or a null image with the reason in refusal.
    static QImage read(const QByteArray &data, QString *refusal, const PictureBounds &bounds = PictureBounds());
    // The same for the bytes of a file (a regular file of at most
    // bounds.maxFileBytes, read no further than it holds).
    static QImage readFile(const QString &fileName, QString *refusal, const PictureBounds &bounds = PictureBounds());

    // From any thread: decode() decodes and emits nothing from now on.
    void stop();

public slots:
    // Emits decoded() with the picture kept at most at shown.
    void decode(const QByteArray &data, const QString &id, const QUrl &url, const QSize &shown = QSize());

signals:
    // The picture, or a null one and the reason it was refused.
    void decoded(const QImage &image, const QString &id, const QUrl &url, const QString &refusal);

private:
    std::atomic_bool mStopped{false};

    Q_DISABLE_COPY(CPictureReader)
};

#endif // CPICTUREREADER_H
