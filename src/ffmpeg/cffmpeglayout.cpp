#include "cffmpeglayout.h"

#include "ffmpeg/cffmpeg.h"
#include "ffmpeg/ffmpegprofile.h"

#include <cstring>

namespace {
template<typename T>
T readAt(const void *base, int offset)
{
    T value;
    std::memcpy(&value, static_cast<const char *>(base) + offset, sizeof value);
    return value;
}

// The older generation, 64-bit: each field at the next multiple of its own size.
const int StreamListOffset = 48;
const int StreamCodecOffset = 8;
const int PacketDataOffset = 16;
const int PacketSizeOffset = 24;
const int PacketStreamIndexOffset = 28;
} // namespace

CFFMpegLayout::Generation CFFMpegLayout::generation(int library, int major)
{
    if (major >= 52 && major <= 54)
        return Older;
    if (library >= 0 && library < CFFMpeg::LibraryCount && major == FFmpegProfile::Majors[library])
        return Profile;
    return Unknown;
}

CFFMpegLayout::CFFMpegLayout(int avcodecMajor, int avformatMajor)
    : m_codecMajor(avcodecMajor)
    , m_formatMajor(avformatMajor)
    , m_codec(generation(CFFMpeg::AvCodec, avcodecMajor))
    , m_format(generation(CFFMpeg::AvFormat, avformatMajor))
{
}

unsigned CFFMpegLayout::streamCount(const AVFormatContext *context) const
{
    if (!context)
        return 0;
    switch (m_format) {
    case Older:
        // A 32-bit ctx_flags comes before it from 54.
        return readAt<unsigned>(context, m_formatMajor < 54 ? 40 : 44);
    case Profile:
        return FFmpegProfile::streamCount(context);
    case Unknown:
        break;
    }
    return 0;
}

AVStream *CFFMpegLayout::stream(const AVFormatContext *context, int index) const
{
    if (!context || index < 0 || unsigned(index) >= streamCount(context))
        return nullptr;
    if (m_format == Profile)
        return FFmpegProfile::stream(context, index);
    // Up to 52 the array of stream pointers is in the context; from 53 the
    // context points to it.
    const char *list = static_cast<const char *>(static_cast<const void *>(context)) + StreamListOffset;
    if (m_formatMajor >= 53)
        list = readAt<const char *>(context, StreamListOffset);
    if (!list)
        return nullptr;
    return readAt<AVStream *>(list, index * int(sizeof(void *)));
}

AVCodecContext *CFFMpegLayout::streamCodec(const AVStream *stream) const
{
    if (!stream || m_format != Older)
        return nullptr;
    return readAt<AVCodecContext *>(stream, StreamCodecOffset);
}

bool CFFMpegLayout::pictureFormat(const AVCodecContext *context, int *width, int *height, int *pixelFormat) const
{
    if (!context || m_codec == Unknown)
        return false;
    if (m_codec == Profile) {
        FFmpegProfile::pictureFormat(context, width, height, pixelFormat);
        return true;
    }
    const bool from54 = m_codecMajor >= 54;
    *width = readAt<int>(context, from54 ? 148 : 52);
    *height = readAt<int>(context, from54 ? 152 : 56);
    *pixelFormat = readAt<int>(context, from54 ? 168 : 64);
    return true;
}

int CFFMpegLayout::codecTypeOffset() const
{
    if (m_codec == Profile)
        return FFmpegProfile::codecTypeOffset();
    if (m_codec == Unknown)
        return -1;
    return m_codecMajor <= 52 ? 264 : m_codecMajor == 53 ? 256 : 12;
}

int CFFMpegLayout::codecType(const AVCodecContext *context, int *codecId) const
{
    if (!context || m_codec == Unknown)
        return -1;
    if (m_codec == Profile)
        return FFmpegProfile::codecType(context, codecId);
    const int typeOffset = codecTypeOffset();
    if (codecId)
        *codecId = readAt<int>(context, m_codecMajor <= 53 ? typeOffset + 4 : 56);
    return readAt<int>(context, typeOffset);
}

int CFFMpegLayout::packetAllocationSize() const
{
    if (m_codec != Older)
        return 0;
    // From 53, side_data and side_data_elems follow flags (with 4 bytes of
    // padding before the pointer).
    return m_codecMajor <= 52 ? 72 : 88;
}

int CFFMpegLayout::packetStreamIndex(const AVPacket *packet) const
{
    if (!packet || m_codec == Unknown)
        return -1;
    if (m_codec == Profile)
        return FFmpegProfile::packetStreamIndex(packet);
    return readAt<int>(packet, PacketStreamIndexOffset);
}

uint8_t *CFFMpegLayout::packetData(const AVPacket *packet) const
{
    if (!packet || m_codec == Unknown)
        return nullptr;
    if (m_codec == Profile)
        return FFmpegProfile::packetData(packet);
    return readAt<uint8_t *>(packet, PacketDataOffset);
}

int CFFMpegLayout::packetSize(const AVPacket *packet) const
{
    if (!packet || m_codec == Unknown)
        return 0;
    if (m_codec == Profile)
        return FFmpegProfile::packetSize(packet);
    return readAt<int>(packet, PacketSizeOffset);
}

CFFMpegLayout::PacketDestruct CFFMpegLayout::packetDestruct(const AVPacket *packet) const
{
    // FFmpeg 5.1 packets have no callback of their own.
    if (!packet || m_codec != Older)
        return nullptr;
    return readAt<PacketDestruct>(packet, m_codecMajor <= 52 ? 40 : 56);
}

uint8_t **CFFMpegLayout::pictureData(AVFrame *picture) const
{
    if (!picture || m_codec == Unknown)
        return nullptr;
    if (m_codec == Profile)
        return FFmpegProfile::pictureData(picture);
    return reinterpret_cast<uint8_t **>(picture);
}

int *CFFMpegLayout::pictureLinesize(AVFrame *picture) const
{
    if (!picture || m_codec == Unknown)
        return nullptr;
    if (m_codec == Profile)
        return FFmpegProfile::pictureLinesize(picture);
    // Four data pointers before it below 54, eight from 54.
    return reinterpret_cast<int *>(reinterpret_cast<char *>(picture) + (m_codecMajor < 54 ? 32 : 64));
}
