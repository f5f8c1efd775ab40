#ifndef CFFMPEG_H
#define CFFMPEG_H

#include <QByteArray>
#include <QMutex>
#include <QtGlobal>

#include <atomic>

#include "ffmpeg/ffmpegtypes.h"

class QImage;

// The video libraries (libavcodec, libavdevice, libavformat, libavutil,
// libswscale), opened with the dynamic loader on first use and never linked.
// Every call into them goes through a getter that returns the entry point or
// null, and every field of their structures is read through an accessor
// that picks its place by the major that was loaded.
//
// Known sets: the majors 52 to 54 (fields at their published positions) and
// FFmpeg 5.1 (avcodec, avdevice, avformat 59, avutil 57, swscale 6; fields
// and entry points from that release's headers). A library of any other
// major is refused: nothing stays loaded and every major reads 0.
//
// Made on the GUI thread by the first instance() call; the getters may then
// be called from any thread.
class CFFMpeg
{
public:
    enum Library { AvCodec = 0, AvDevice, AvFormat, AvUtil, SwScale, LibraryCount };

    static CFFMpeg *instance();

    // The major of the library (Library order); 0 when not loaded, or when
    // its version function was not found.
    int libraryVersion(int index) const;
    // All five loaded, each with a major of at least 1.
    bool isLoaded() const;
    // The value of the pixel-format enumeration that means none.
    static int noPixelFormat() { return PIX_FMT_NONE; }

    using av_free_f = void (*)(void *);
    using av_malloc_f = void *(*)(size_t);
    using avcodec_alloc_frame_f = AVFrame *(*)();
    using avpicture_get_size_f = int (*)(PixelFormat, int, int);
    using avpicture_fill_f = int (*)(AVPicture *, unsigned char *, PixelFormat, int, int);
    using av_picture_copy_f = void (*)(AVPicture *, AVPicture *, PixelFormat, int, int);
    using avdevice_register_all_f = void (*)();
    using av_find_input_format_f = AVInputFormat *(*)(const char *);
    using av_close_input_file_f = void (*)(AVFormatContext *);
    using avformat_find_stream_info_f = int (*)(AVFormatContext *, AVDictionary **);
    using av_find_stream_info_f = int (*)(AVFormatContext *);
    using dump_format_f = void (*)(AVFormatContext *, int, const char *, int);
    using avcodec_find_decoder_f = AVCodec *(*)(CodecID);
    using av_free_packet_f = void (*)(AVPacket *);
    using avcodec_open_f = int (*)(AVCodecContext *, AVCodec *);
    using avcodec_open2_f = int (*)(AVCodecContext *, AVCodec *, AVDictionary **);
    using avcodec_close_f = int (*)(AVCodecContext *);
    using av_read_frame_f = int (*)(AVFormatContext *, AVPacket *);
    using avcodec_decode_video_f = int (*)(AVCodecContext *, AVFrame *, int *, const uint8_t *, int);
    using avcodec_decode_video2_f = int (*)(AVCodecContext *, AVFrame *, int *, AVPacket *);
    using avformat_open_input_f = int (*)(AVFormatContext **, const char *, AVInputFormat *, AVDictionary **);
    using av_find_best_stream_f = int (*)(AVFormatContext *, int, int, int, AVCodec **, int);
    using sws_scale_f = int (*)(SwsContext *, const uint8_t *const *, const int *, int, int, uint8_t *const *,
                                const int *);
    using sws_getContext_f = SwsContext *(*)(int, int, PixelFormat, int, int, PixelFormat, int, SwsFilter *,
                                             SwsFilter *, const double *);
    using sws_freeContext_f = void (*)(SwsContext *);
    using av_register_all_f = void (*)();
    using avformat_close_input_f = void (*)(AVFormatContext **);
    using av_open_input_file_f = int (*)(AVFormatContext **, const char *, AVInputFormat *, int,
                                         AVFormatParameters *);
    using av_iformat_next_f = AVInputFormat *(*)(AVInputFormat *);

    // The entry point of that name, looked up once; null when its library
    // is not loaded or does not export it (each failed lookup is traced and
    // tried again on the next call).
    av_free_f get_av_free();
    av_malloc_f get_av_malloc();
    avcodec_alloc_frame_f get_avcodec_alloc_frame();
    avpicture_get_size_f get_avpicture_get_size();
    avpicture_fill_f get_avpicture_fill();
    av_picture_copy_f get_av_picture_copy();
    avdevice_register_all_f get_avdevice_register_all();
    av_find_input_format_f get_av_find_input_format();
    av_close_input_file_f get_av_close_input_file();
    avformat_find_stream_info_f get_avformat_find_stream_info();
    av_find_stream_info_f get_av_find_stream_info();
    dump_format_f get_dump_format();
    avcodec_find_decoder_f get_avcodec_find_decoder();
    av_free_packet_f get_av_free_packet();
    avcodec_open_f get_avcodec_open();
    avcodec_open2_f get_avcodec_open2();
    avcodec_close_f get_avcodec_close();
    av_read_frame_f get_av_read_frame();
    avcodec_decode_video_f get_avcodec_decode_video();
    avcodec_decode_video2_f get_avcodec_decode_video2();
    avformat_open_input_f get_avformat_open_input();
    av_find_best_stream_f get_av_find_best_stream();
    sws_scale_f get_sws_scale();
    sws_getContext_f get_sws_getContext();
    sws_freeContext_f get_sws_freeContext();
    // Looked up through libavdevice, which reaches libavformat.
    av_register_all_f get_av_register_all();
    avformat_close_input_f get_avformat_close_input();
    av_open_input_file_f get_av_open_input_file();
    av_iformat_next_f get_av_iformat_next();

    // Fields of the libraries' structures, at the place the loaded major
    // gives them (libavformat's for the format context, libavcodec's for the
    // rest). With no known major they read nothing: null, 0 or -1.

    // The codec context of a stream. From FFmpeg 5.1 on a stream has none:
    // one is made from the stream's parameters. Either way it is given back
    // with releaseCodec().
    AVCodecContext *streamCodec(AVFormatContext *context, int index);
    // The context's width, height and pixel format; false when unknown.
    bool pictureFormat(AVCodecContext *context, int *width, int *height, int *pixelFormat);
    // A zero-filled packet; given back with freePacket().
    AVPacket *allocPacket();
    int packetStreamIndex(AVPacket *packet);
    // Runs the packet's own release callback, when it has one (majors
    // below 55, for a libavcodec without av_free_packet).
    void destructPacket(AVPacket *packet);
    // width × 3 bytes of the row of a packed RGB picture into the image's
    // scan line row.
    void copyImageLine(QImage *image, int row, AVFrame *picture, int width);
    // sws_scale from source into target, slice start 0; its result, or -1.
    int scale(SwsContext *context, AVFrame *source, AVFrame *target, int height);

    // The older generation of entry points; nothing calls these.
    int av_find_best_stream(AVFormatContext *context, AVCodec **decoder);
    int get_codec_type(AVCodecContext *context, CodecID *id);
    // A zero-filled parameter block of av_open_input_file with width and
    // height set (the caller frees it with free()); null for FFmpeg 5.1.
    AVFormatParameters *formatParameters(int width, int height);
    uint8_t *packetData(AVPacket *packet);
    int packetSize(AVPacket *packet);

    // One operation over the entry points of the loaded generation, for the
    // frames and the capture road. Null, false or a negative number when the
    // libraries do not provide it.
    AVFrame *allocFrame();
    void freeFrame(AVFrame *frame);
    void freePacket(AVPacket *packet);
    // Drops what the packet refers to after a read.
    void unrefPacket(AVPacket *packet);
    void releaseCodec(AVCodecContext *context);
    // Closes an input opened with avformat_open_input; the pointer becomes null.
    void closeInput(AVFormatContext **context);
    // An empty input context whose blocking reads give up as soon as
    // interrupt(opaque) answers non-zero, for avformat_open_input; null where
    // the loaded generation cannot be given one (the open then makes its own,
    // without the callback).
    AVFormatContext *allocInputContext(int (*interrupt)(void *), void *opaque);
    // Decodes one packet: like avcodec_decode_video2, negative on an error,
    // with *gotPicture set when a picture was made.
    int decodeVideo(AVCodecContext *context, AVFrame *picture, int *gotPicture, AVPacket *packet);
    // Bytes of a width × height picture of the format, packed; negative on error.
    int pictureSize(int pixelFormat, int width, int height);
    // Points the planes of picture into buffer (packed layout).
    bool fillPicture(AVFrame *picture, uint8_t *buffer, int pixelFormat, int width, int height);
    bool copyPicture(AVFrame *target, AVFrame *source, int pixelFormat, int width, int height);
    uint8_t **pictureData(AVFrame *picture);
    int *pictureLinesize(AVFrame *picture);

private:
    CFFMpeg();
    ~CFFMpeg() = delete;
    Q_DISABLE_COPY(CFFMpeg)

    bool try_to_load_all_libraries(int major);
    bool try_to_load_profile();
    // Opens the five under these names (libswscale.so.2 after the name given
    // for it, with orSwscale2); when one does not open, closes them all.
    bool try_to_load_set(const QByteArray (&names)[LibraryCount], bool orSwscale2);
    bool try_to_load_unversioned();
    // Opens the library into handle and reads its major. True on failure
    // (nothing opened, or no version function while the handle stays open).
    bool try_to_load_library(const char *name, void *&handle, const char *versionFunction, int &major);
    // Refuses a set with a library of a major no layout is known for.
    void refuseUnknownMajors();
    // Closes every handle; only during construction, before any lookup.
    void unload();

    void *entryPoint(int slot);
    bool codecIsProfile() const;
    bool codecIsOlder() const;
    bool formatIsProfile() const;
    bool formatIsOlder() const;

    // The slots of the entry points: the getters above, then the ones only
    // FFmpeg 5.1 has.
    enum EntryPoint : int;
    static constexpr int EntryPointCount = 43;

    void *m_handles[LibraryCount];
    std::atomic<void *> m_slots[EntryPointCount];
    int m_majors[LibraryCount];
    QMutex m_lookupMutex;
};

#endif // CFFMPEG_H
