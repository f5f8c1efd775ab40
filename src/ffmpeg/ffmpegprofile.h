#ifndef FFMPEGPROFILE_H
#define FFMPEGPROFILE_H

#include "ffmpeg/ffmpegtypes.h"

// FFmpeg 5.1 as Debian 12 ships it: its majors, and its structures and entry
// points as that release's headers declare them. The entry points come in
// as looked up by name in the loaded libraries (nothing here links them).
namespace FFmpegProfile {
// avcodec, avdevice, avformat, avutil, swscale.
extern const int Majors[5];
// The name of library index without "lib", for messages ("avcodec").
const char *libraryName(int index);

unsigned streamCount(const AVFormatContext *context);
AVStream *stream(const AVFormatContext *context, int index);
// The media type and codec id a stream's parameters give.
int streamType(const AVStream *stream, int *codecId);
void pictureFormat(const AVCodecContext *context, int *width, int *height, int *pixelFormat);
int codecType(const AVCodecContext *context, int *codecId);
int codecTypeOffset();
int packetStreamIndex(const AVPacket *packet);
uint8_t *packetData(const AVPacket *packet);
int packetSize(const AVPacket *packet);
uint8_t **pictureData(AVFrame *picture);
int *pictureLinesize(AVFrame *picture);

AVFrame *allocFrame(void *av_frame_alloc);
void freeFrame(void *av_frame_free, AVFrame *picture);
AVPacket *allocPacket(void *av_packet_alloc);
void freePacket(void *av_packet_free, AVPacket *packet);
void unrefPacket(void *av_packet_unref, AVPacket *packet);
// A codec context made from the stream's parameters; null on failure.
AVCodecContext *streamCodec(void *avcodec_alloc_context3, void *avcodec_parameters_to_context,
                            void *avcodec_free_context, const AVStream *stream);
void freeCodec(void *avcodec_free_context, AVCodecContext *context);
int decode(void *avcodec_send_packet, void *avcodec_receive_frame, AVCodecContext *context, AVFrame *picture,
           int *gotPicture, AVPacket *packet);
int imageSize(void *av_image_get_buffer_size, int pixelFormat, int width, int height);
bool fillImage(void *av_image_fill_arrays, AVFrame *picture, uint8_t *buffer, int pixelFormat, int width,
               int height);
void copyImage(void *av_image_copy, AVFrame *target, const AVFrame *source, int pixelFormat, int width, int height);
void closeInput(void *avformat_close_input, AVFormatContext **context);
AVFormatContext *allocInputContext(void *avformat_alloc_context, int (*interrupt)(void *), void *opaque);
} // namespace FFmpegProfile

#endif // FFMPEGPROFILE_H
