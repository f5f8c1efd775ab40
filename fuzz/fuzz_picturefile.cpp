// A picture file that may be hostile: whatever its bytes, the reader
// either refuses it with a reason or gives a picture within its bounds.
// The first byte picks the format the caller names.
#include "core/cpicturefile.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray format = data[0] % 2 ? QByteArray("jpeg") : QByteArray("png");
    const QString path = FuzzSupport::writeFile(QStringLiteral("picture"), FuzzSupport::bytes(data + 1, size - 1));
    // Smaller bounds than the program's keep each run quick.
    const CPictureFile::Limits limits{QSize(512, 512), 128 * 128, 1024 * 1024};
    QString refusal;
    const QImage image = CPictureFile::read(path, format, limits, &refusal);
    if (image.isNull() == refusal.isEmpty())
        qFatal("a picture and a refusal disagree");
    if (!image.isNull()
        && (image.width() > limits.maxSize.width() || image.height() > limits.maxSize.height()
            || qint64(image.width()) * image.height() > limits.maxPixels))
        qFatal("a picture beyond the bounds");
    return 0;
}
