// The roster's downloaded pictures: whatever the bytes, the reader either
// refuses them with a reason or gives a picture within its bound.
#include "fuzzsupport.h"
#include "teamroom/cpicturereader.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString refusal;
    // A smaller bound than the loader's keeps each run quick.
    const QSize limit(512, 512);
    const QImage image = CPictureReader::read(FuzzSupport::bytes(data, size), &refusal, limit);
    if (image.isNull() == refusal.isEmpty())
        qFatal("a picture and a refusal disagree");
    if (!image.isNull() && (image.width() > limit.width() || image.height() > limit.height()))
        qFatal("a picture beyond the bound");
    return 0;
}
