// Pictures from outside (the roster's downloads, the portrait cache): whatever
// the bytes, the reader either refuses them with a reason or gives a picture
// within its bound, and within the shown size when one is asked for.
#include "fuzzsupport.h"
#include "shared/cpicturereader.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    PictureBounds bounds;
    // A smaller bound than the loader's keeps each run quick.
    bounds.limit = QSize(512, 512);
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
