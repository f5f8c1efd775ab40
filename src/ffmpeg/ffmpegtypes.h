#ifndef FFMPEGTYPES_H
#define FFMPEGTYPES_H

#include <cstddef>
#include <cstdint>

// The video libraries' types as the camera code sees them: opaque, since
// their layout depends on the major that was loaded. Fields are read through
// CFFMpeg's accessors only.
struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFormatParameters;
struct AVFrame;
struct AVInputFormat;
struct AVPacket;
struct AVPicture;
struct AVStream;
struct SwsContext;
struct SwsFilter;

// The values of the libraries' pixel-format enumeration that the code names
// itself; they are the same in every major that is loaded.
enum PixelFormat : int { PIX_FMT_NONE = -1, PIX_FMT_YUV420P = 0, PIX_FMT_RGB24 = 2 };
enum CodecID : int { CODEC_ID_NONE = 0 };

#endif // FFMPEGTYPES_H
