// A picture file that may be hostile: whatever its bytes, the reader
// either refuses it with a reason or gives a picture within its bounds.
// The first byte picks the format the caller names.
#include "core/cpicturefile.h"
#include "fuzzsupport.h"

namespace {
// Smaller bounds than the program's keep each run quick.
const CPictureFile::Limits Limits{QSize(512, 512), 128 * 128, 1024 * 1024};
// A picture within the bounds takes 64 KiB at four bytes a pixel, its file
// at most 1 MiB; an allocation of 8 MiB means a header was believed that
// the bounds should have refused.
const int MallocLimitMb = 8 * int(qMax(4 * Limits.maxPixels, Limits.maxBytes) / (1024 * 1024));
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv, MallocLimitMb);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QByteArray formats[] = {"png", "jpeg", "gif", "bmp"};
    const QByteArray &format = formats[data[0] % 4];
    const QString path = FuzzSupport::writeFile(QStringLiteral("picture"), FuzzSupport::bytes(data + 1, size - 1));
    const CPictureFile::Limits &limits = Limits;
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
