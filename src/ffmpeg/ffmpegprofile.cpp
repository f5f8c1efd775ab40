#include "ffmpegprofile.h"

// The release's own headers, for its types and field positions only: every
// function is reached through a pointer looked up at run time.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>

static_assert(LIBAVCODEC_VERSION_MAJOR == 59 && LIBAVDEVICE_VERSION_MAJOR == 59 && LIBAVFORMAT_VERSION_MAJOR == 59
                  && LIBAVUTIL_VERSION_MAJOR == 57 && LIBSWSCALE_VERSION_MAJOR == 6,
              "the FFmpeg 5.1 headers (Debian 12's -dev packages) are needed");
static_assert(int(AV_PIX_FMT_NONE) == int(PIX_FMT_NONE) && int(AV_PIX_FMT_YUV420P) == int(PIX_FMT_YUV420P)
                  && int(AV_PIX_FMT_RGB24) == int(PIX_FMT_RGB24),
              "pixel formats the code names");
static_assert(AVMEDIA_TYPE_VIDEO == 0, "video media type");

// The entry point looked up under the name of a function of the headers, as
// that function's type. decltype does not use the function itself.
#define FFMPEG_ENTRY(name, pointer) reinterpret_cast<decltype(&::name)>(pointer)

namespace FFmpegProfile {
const int Majors[5] = {LIBAVCODEC_VERSION_MAJOR, LIBAVDEVICE_VERSION_MAJOR, LIBAVFORMAT_VERSION_MAJOR,
                       LIBAVUTIL_VERSION_MAJOR, LIBSWSCALE_VERSION_MAJOR};

const char *libraryName(int index)
{
    static const char *const names[] = {"avcodec", "avdevice", "avformat", "avutil", "swscale"};
    return index >= 0 && index < 5 ? names[index] : "";
}

unsigned streamCount(const AVFormatContext *context)
{
    return context->nb_streams;
}

AVStream *stream(const AVFormatContext *context, int index)
{
    if (index < 0 || unsigned(index) >= context->nb_streams || !context->streams)
        return nullptr;
    return context->streams[index];
}

int streamType(const AVStream *stream, int *codecId)
{
    if (!stream->codecpar)
        return -1;
    if (codecId)
        *codecId = stream->codecpar->codec_id;
    return stream->codecpar->codec_type;
}

void pictureFormat(const AVCodecContext *context, int *width, int *height, int *pixelFormat)
{
    *width = context->width;
    *height = context->height;
    *pixelFormat = context->pix_fmt;
}

int codecType(const AVCodecContext *context, int *codecId)
{
    if (codecId)
        *codecId = context->codec_id;
    return context->codec_type;
}

int codecTypeOffset()
{
    return int(offsetof(AVCodecContext, codec_type));
}

int packetStreamIndex(const AVPacket *packet)
{
    return packet->stream_index;
}

uint8_t *packetData(const AVPacket *packet)
{
    return packet->data;
}

int packetSize(const AVPacket *packet)
{
    return packet->size;
}

uint8_t **pictureData(AVFrame *picture)
{
    return picture->data;
}

int *pictureLinesize(AVFrame *picture)
{
    return picture->linesize;
}

AVFrame *allocFrame(void *av_frame_alloc)
{
    return FFMPEG_ENTRY(av_frame_alloc, av_frame_alloc)();
}

void freeFrame(void *av_frame_free, AVFrame *picture)
{
    FFMPEG_ENTRY(av_frame_free, av_frame_free)(&picture);
}

AVPacket *allocPacket(void *av_packet_alloc)
{
    return FFMPEG_ENTRY(av_packet_alloc, av_packet_alloc)();
}

void freePacket(void *av_packet_free, AVPacket *packet)
{
    FFMPEG_ENTRY(av_packet_free, av_packet_free)(&packet);
}

void unrefPacket(void *av_packet_unref, AVPacket *packet)
{
    FFMPEG_ENTRY(av_packet_unref, av_packet_unref)(packet);
}

AVCodecContext *streamCodec(void *avcodec_alloc_context3, void *avcodec_parameters_to_context,
                            void *avcodec_free_context, const AVStream *stream)
{
    if (!stream->codecpar)
        return nullptr;
    AVCodecContext *context = FFMPEG_ENTRY(avcodec_alloc_context3, avcodec_alloc_context3)(nullptr);
    if (!context)
        return nullptr;
    if (FFMPEG_ENTRY(avcodec_parameters_to_context, avcodec_parameters_to_context)(context, stream->codecpar) < 0) {
        FFMPEG_ENTRY(avcodec_free_context, avcodec_free_context)(&context);
        return nullptr;
    }
    return context;
}

void freeCodec(void *avcodec_free_context, AVCodecContext *context)
{
    FFMPEG_ENTRY(avcodec_free_context, avcodec_free_context)(&context);
}

int decode(void *avcodec_send_packet, void *avcodec_receive_frame, AVCodecContext *context, AVFrame *picture,
           int *gotPicture, AVPacket *packet)
{
    auto send = FFMPEG_ENTRY(avcodec_send_packet, avcodec_send_packet);
    auto receive = FFMPEG_ENTRY(avcodec_receive_frame, avcodec_receive_frame);
    *gotPicture = 0;
    int result = send(context, packet);
    if (result == AVERROR(EAGAIN)) {
        // A picture of the last packet still waits: it is this call's
        // picture, and the packet goes in after it.
        result = receive(context, picture);
        if (result < 0)
            return result;
        *gotPicture = 1;
        result = send(context, packet);
        return result < 0 && result != AVERROR(EAGAIN) ? result : packet->size;
    }
    if (result < 0)
        return result;
    result = receive(context, picture);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return packet->size;
    if (result < 0)
        return result;
    *gotPicture = 1;
    return packet->size;
}

int imageSize(void *av_image_get_buffer_size, int pixelFormat, int width, int height)
{
    return FFMPEG_ENTRY(av_image_get_buffer_size, av_image_get_buffer_size)(AVPixelFormat(pixelFormat), width,
                                                                            height, 1);
}

bool fillImage(void *av_image_fill_arrays, AVFrame *picture, uint8_t *buffer, int pixelFormat, int width,
               int height)
{
    return FFMPEG_ENTRY(av_image_fill_arrays, av_image_fill_arrays)(picture->data, picture->linesize, buffer,
                                                                    AVPixelFormat(pixelFormat), width, height, 1)
           >= 0;
}

void copyImage(void *av_image_copy, AVFrame *target, const AVFrame *source, int pixelFormat, int width, int height)
{
    FFMPEG_ENTRY(av_image_copy, av_image_copy)(target->data, target->linesize,
                                               const_cast<const uint8_t **>(source->data), source->linesize,
                                               AVPixelFormat(pixelFormat), width, height);
}

void closeInput(void *avformat_close_input, AVFormatContext **context)
{
    FFMPEG_ENTRY(avformat_close_input, avformat_close_input)(context);
}

AVFormatContext *allocInputContext(void *avformat_alloc_context, int (*interrupt)(void *), void *opaque)
{
    AVFormatContext *context = FFMPEG_ENTRY(avformat_alloc_context, avformat_alloc_context)();
    if (context) {
        context->interrupt_callback.callback = interrupt;
        context->interrupt_callback.opaque = opaque;
    }
    return context;
}
} // namespace FFmpegProfile
