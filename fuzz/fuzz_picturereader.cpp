// Pictures from outside (the roster's downloads, the portrait cache): whatever
// the bytes, the reader either refuses them with a reason or gives a picture
// within its bound, and within the shown size when one is asked for.
#include "fuzzsupport.h"
#include "shared/cpicturereader.h"

namespace {
// A smaller bound than the loader's keeps each run quick.
const QSize Bound(512, 512);
// A picture within the bound takes 1 MiB at four bytes a pixel; a decoder's
// working buffers and a scaled copy take no more at once. An allocation of
// 8 MiB means something was believed that the bound should have refused.
const int MallocLimitMb = 8 * 4 * Bound.width() * Bound.height() / (1024 * 1024);
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv, MallocLimitMb);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    PictureBounds bounds;
    bounds.limit = Bound;
    for (const QSize &shown : {QSize(), QSize(43, 43)}) {
        bounds.shown = shown;
        QString refusal;
        const QImage image = CPictureReader::read(bytes, &refusal, bounds);
        if (image.isNull() == refusal.isEmpty())
            qFatal("a picture and a refusal disagree");
        const QSize most = shown.isEmpty() ? bounds.limit : shown;
        if (!image.isNull() && (image.width() > most.width() || image.height() > most.height()))
            qFatal("a picture beyond the bound");
    }
    return 0;
}
