#ifndef CPICTUREREADER_H
#define CPICTUREREADER_H

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

// Decodes the roster's downloaded pictures, refusing what a picture host
// could use against us: only raster formats (no SVG or other documents),
// and only pictures whose declared size, read from their header before any
// decoding, is within maxSize(). The picture loader keeps one in a thread of
// its own and hands it the bodies through decode(); read() is the same
// check for one body, in the calling thread.
class CPictureReader : public QObject
{
    Q_OBJECT
public:
    explicit CPictureReader(QObject *parent = nullptr);
    ~CPictureReader() override;

    // The largest picture decoded, 4096 x 4096.
    static QSize maxSize();
    // The formats decoded, as QImageReader names them.
    static QList<QByteArray> formats();

    // The picture in data, or a null image with the reason in refusal.
    static QImage read(const QByteArray &data, QString *refusal, const QSize &limit = maxSize());

public slots:
    void decode(const QByteArray &data, const QString &id, const QUrl &url);

signals:
    // The picture, or a null one and the reason it was refused.
    void decoded(const QImage &image, const QString &id, const QUrl &url, const QString &refusal);

private:
    Q_DISABLE_COPY(CPictureReader)
};

#endif // CPICTUREREADER_H
