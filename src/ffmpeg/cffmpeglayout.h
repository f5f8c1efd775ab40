#ifndef CFFMPEGLAYOUT_H
#define CFFMPEGLAYOUT_H

#include "ffmpeg/ffmpegtypes.h"

// Where the fields that the camera reads sit in the video libraries'
// structures, for the majors of a loaded set: libavformat's major places the
// format context's fields, libavcodec's the codec context, the packet and
// the picture. The majors 52 to 54 use their published 64-bit positions,
// FFmpeg 5.1 its headers; any other major is unknown and nothing is read.
class CFFMpegLayout
{
public:
    enum Generation { Unknown, Older, Profile };
    // The generation of a library of that major (CFFMpeg::Library order).
    static Generation generation(int library, int major);

    CFFMpegLayout(int avcodecMajor, int avformatMajor);

    Generation codecGeneration() const { return m_codec; }
    Generation formatGeneration() const { return m_format; }

    unsigned streamCount(const AVFormatContext *context) const;
    // The stream at index; null when the index is outside the context's streams.
    AVStream *stream(const AVFormatContext *context, int index) const;
    // The codec context a stream of the older generation carries.
    AVCodecContext *streamCodec(const AVStream *stream) const;
    bool pictureFormat(const AVCodecContext *context, int *width, int *height, int *pixelFormat) const;
    // The media type (0 video) and codec id of a codec context; -1 when unknown.
    int codecType(const AVCodecContext *context, int *codecId) const;
    // Byte position of codec_type in the codec context (for the trace).
    int codecTypeOffset() const;
    // The size a packet of the older generation is allocated with; 0 otherwise.
    int packetAllocationSize() const;
    int packetStreamIndex(const AVPacket *packet) const;
    uint8_t *packetData(const AVPacket *packet) const;
    int packetSize(const AVPacket *packet) const;
    using PacketDestruct = void (*)(AVPacket *);
    PacketDestruct packetDestruct(const AVPacket *packet) const;
    uint8_t **pictureData(AVFrame *picture) const;
    int *pictureLinesize(AVFrame *picture) const;

private:
    int m_codecMajor;
    int m_formatMajor;
    Generation m_codec;
    Generation m_format;
};

#endif // CFFMPEGLAYOUT_H
