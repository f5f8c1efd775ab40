#include "cpicturefile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "core/regularfile.h"

namespace {
const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);

bool beyond(const QSize &size, const CPictureFile::Limits &limits)
{
    return size.width() > limits.maxSize.width() || size.height() > limits.maxSize.height()
        || qint64(size.width()) * size.height() > limits.maxPixels;
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}
} // namespace

bool CPictureFile::checkPngChunks(QIODevice *device, QString *refusal)
{
    const qint64 start = device->pos();
    const qint64 total = device->size() - start;
    bool ok = false;
    if (device->read(8) != PngSignature) {
        *refusal = QStringLiteral("not a PNG");
    } else {
        qint64 at = 8;
        for (int chunk = 0;; ++chunk) {
            if (chunk == MaxPngChunks) {
                *refusal = QStringLiteral("more than %1 chunks").arg(MaxPngChunks);
                break;
            }
            uchar header[8];
            if (!device->seek(start + at) || device->read(reinterpret_cast<char *>(header), 8) != 8) {
                *refusal = QStringLiteral("cut before its end");
                break;
            }
            const qint64 length = qFromBigEndian<quint32>(header);
            const QByteArray type(reinterpret_cast<const char *>(header) + 4, 4);
            if (chunk == 0 && type != "IHDR") {
                *refusal = QStringLiteral("its first chunk is not IHDR");
                break;
            }
            // Length, type and checksum around the data.
            if (at + 12 + length > total) {
                *refusal = QStringLiteral("chunk %1 declares %2 bytes, more than the file holds")
                               .arg(QString::fromLatin1(type.toHex()))
                               .arg(length);
                break;
            }
            if (type != "IDAT" && length > MaxPngChunkBytes) {
                *refusal = QStringLiteral("chunk %1 declares %2 bytes").arg(QString::fromLatin1(type.toHex())).arg(length);
                break;
            }
            at += 12 + length;
            if (type == "IEND") {
                ok = true;
                break;
            }
        }
    }
    device->seek(start);
    return ok;
}

QImage CPictureFile::read(const QString &path, const QByteArray &format, const Limits &limits, QString *refusal)
{
    refusal->clear();
    QFile file(path);
    QString problem;
    // Unbuffered: the chunk walk reads a few bytes here and there.
    if (!openRegularFile(&file, &problem, QIODevice::Unbuffered)) {
        *refusal = problem == QLatin1String("not a regular file") ? problem : QStringLiteral("can't open it: %1").arg(problem);
        return QImage();
    }
    if (file.size() > limits.maxBytes) {
        *refusal = QStringLiteral("%1 bytes, more than %2").arg(file.size()).arg(limits.maxBytes);
        return QImage();
    }
    if (format == "png" && !checkPngChunks(&file, refusal))
        return QImage();
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        *refusal = QStringLiteral("its header gives no size");
        return QImage();
    }
    if (beyond(declared, limits)) {
        *refusal = QStringLiteral("it declares %1, more than allowed").arg(sizeText(declared));
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        *refusal = QStringLiteral("unreadable: %1").arg(reader.errorString());
        return QImage();
    }
    // A decoder that makes more than the header promised is not believed.
    if (beyond(image.size(), limits)) {
        *refusal = QStringLiteral("it decodes to %1, more than allowed").arg(sizeText(image.size()));
        return QImage();
    }
    return image;
}
