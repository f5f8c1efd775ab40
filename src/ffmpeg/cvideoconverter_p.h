#ifndef CVIDEOCONVERTER_P_H
#define CVIDEOCONVERTER_P_H

#include "ffmpeg/cvideoconverter.h"

class CVideoConverterPrivate
{
    Q_DECLARE_PUBLIC(CVideoConverter)
public:
    explicit CVideoConverterPrivate(CVideoConverter *converter);
    ~CVideoConverterPrivate();

    // A context for frames of that geometry and format, unless the one held is.
    bool createContext(int width, int height, int pixelFormat);
    void freeContext();

    CVideoConverter *q_ptr;
    SwsContext *mpContext = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mPixelFormat = PIX_FMT_NONE;
};

#endif // CVIDEOCONVERTER_P_H
