#include "cffmpeg.h"

#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "ffmpeg/cffmpeglayout.h"
#include "ffmpeg/ffmpegprofile.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

enum CFFMpeg::EntryPoint : int {
    E_av_free,
    E_av_malloc,
    E_avcodec_alloc_frame,
    E_avpicture_get_size,
    E_avpicture_fill,
    E_av_picture_copy,
    E_avdevice_register_all,
    E_av_find_input_format,
    E_av_close_input_file,
    E_avformat_find_stream_info,
    E_av_find_stream_info,
    E_dump_format,
    E_avcodec_find_decoder,
    E_av_free_packet,
    E_avcodec_open,
    E_avcodec_open2,
    E_avcodec_close,
    E_av_read_frame,
    E_avcodec_decode_video,
    E_avcodec_decode_video2,
    E_avformat_open_input,
    E_av_find_best_stream,
    E_sws_scale,
    E_sws_getContext,
    E_sws_freeContext,
    E_av_register_all,
    E_avformat_close_input,
    E_av_open_input_file,
    E_av_iformat_next,
    // FFmpeg 5.1 only.
    E_av_frame_alloc,
    E_av_frame_free,
    E_av_packet_alloc,
    E_av_packet_free,
    E_av_packet_unref,
    E_avcodec_alloc_context3,
    E_avcodec_free_context,
    E_avcodec_parameters_to_context,
    E_avcodec_send_packet,
    E_avcodec_receive_frame,
    E_av_image_get_buffer_size,
    E_av_image_fill_arrays,
    E_av_image_copy,
    E_avformat_alloc_context,
    E_Count
};

namespace {
struct LibraryFile
{
    const char *name;
    const char *versionFunction;
};

const LibraryFile Libraries[CFFMpeg::LibraryCount] = {
    {"libavcodec.so", "avcodec_version"}, {"libavdevice.so", "avdevice_version"},
    {"libavformat.so", "avformat_version"}, {"libavutil.so", "avutil_version"},
    {"libswscale.so", "swscale_version"}};

struct Entry
{
    const char *name;
    int library;
};

// In slot order.
const Entry Entries[] = {
    {"av_free", CFFMpeg::AvUtil},
    {"av_malloc", CFFMpeg::AvUtil},
    {"avcodec_alloc_frame", CFFMpeg::AvCodec},
    {"avpicture_get_size", CFFMpeg::AvCodec},
    {"avpicture_fill", CFFMpeg::AvCodec},
    {"av_picture_copy", CFFMpeg::AvCodec},
    {"avdevice_register_all", CFFMpeg::AvDevice},
    {"av_find_input_format", CFFMpeg::AvFormat},
    {"av_close_input_file", CFFMpeg::AvFormat},
    {"avformat_find_stream_info", CFFMpeg::AvFormat},
    {"av_find_stream_info", CFFMpeg::AvFormat},
    {"dump_format", CFFMpeg::AvFormat},
    {"avcodec_find_decoder", CFFMpeg::AvCodec},
    {"av_free_packet", CFFMpeg::AvCodec},
    {"avcodec_open", CFFMpeg::AvCodec},
    {"avcodec_open2", CFFMpeg::AvCodec},
    {"avcodec_close", CFFMpeg::AvCodec},
    {"av_read_frame", CFFMpeg::AvFormat},
    {"avcodec_decode_video", CFFMpeg::AvCodec},
    {"avcodec_decode_video2", CFFMpeg::AvCodec},
    {"avformat_open_input", CFFMpeg::AvFormat},
    {"av_find_best_stream", CFFMpeg::AvFormat},
    {"sws_scale", CFFMpeg::SwScale},
    {"sws_getContext", CFFMpeg::SwScale},
    {"sws_freeContext", CFFMpeg::SwScale},
    // Through libavdevice: its lookup reaches the libraries it depends on.
    {"av_register_all", CFFMpeg::AvDevice},
    {"avformat_close_input", CFFMpeg::AvFormat},
    {"av_open_input_file", CFFMpeg::AvFormat},
    {"av_iformat_next", CFFMpeg::AvFormat},
    {"av_frame_alloc", CFFMpeg::AvUtil},
    {"av_frame_free", CFFMpeg::AvUtil},
    {"av_packet_alloc", CFFMpeg::AvCodec},
    {"av_packet_free", CFFMpeg::AvCodec},
    {"av_packet_unref", CFFMpeg::AvCodec},
    {"avcodec_alloc_context3", CFFMpeg::AvCodec},
    {"avcodec_free_context", CFFMpeg::AvCodec},
    {"avcodec_parameters_to_context", CFFMpeg::AvCodec},
    {"avcodec_send_packet", CFFMpeg::AvCodec},
    {"avcodec_receive_frame", CFFMpeg::AvCodec},
    {"av_image_get_buffer_size", CFFMpeg::AvUtil},
    {"av_image_fill_arrays", CFFMpeg::AvUtil},
    {"av_image_copy", CFFMpeg::AvUtil},
    {"avformat_alloc_context", CFFMpeg::AvFormat},
};

// The parameter block of av_open_input_file is smaller than this; width and
// height sit at 16 and 20.
const size_t FormatParametersSize = 64;

bool endsInDigit(const char *name)
{
    const size_t length = std::strlen(name);
    return length > 0 && name[length - 1] >= '0' && name[length - 1] <= '9';
}
} // namespace

CFFMpeg *CFFMpeg::instance()
{
    // Made on the GUI thread before any other thread asks; never deleted, so
    // the libraries stay loaded until the process ends.
    static CFFMpeg *s_instance = nullptr;
    if (!s_instance)
        s_instance = new CFFMpeg();
    return s_instance;
}

CFFMpeg::CFFMpeg()
{
    static_assert(EntryPointCount == E_Count, "one slot per entry point");
    static_assert(sizeof Entries / sizeof Entries[0] == E_Count, "one name per slot");
    for (int i = 0; i < LibraryCount; ++i) {
        m_handles[i] = nullptr;
        m_majors[i] = 0;
    }
    for (auto &slot : m_slots)
        slot.store(nullptr, std::memory_order_relaxed);

    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Minicam"));
        if (!settings.value(QStringLiteral("useFFMPEG"), true).toBool()) {
            qDebug() << Z_FUNC << ": at [0] useFFMPEG is off";
            return;
        }
    }

    bool loaded = false;
    for (int major = 52; major <= 54 && !loaded; ++major)
        loaded = try_to_load_all_libraries(major);
    if (!loaded)
        loaded = try_to_load_profile();
    if (!loaded) {
        qDebug() << "CFFmpeg: couldn't load the same versions";
        loaded = try_to_load_unversioned();
    }
    if (loaded)
        refuseUnknownMajors();
    if (m_handles[AvCodec]) {
        qDebug().noquote() << QStringLiteral("CFFmpeg: loaded majors avcodec %1, avdevice %2, avformat %3, "
                                             "avutil %4, swscale %5")
                                  .arg(m_majors[AvCodec])
                                  .arg(m_majors[AvDevice])
                                  .arg(m_majors[AvFormat])
                                  .arg(m_majors[AvUtil])
                                  .arg(m_majors[SwScale]);
    }
}

bool CFFMpeg::try_to_load_all_libraries(int major)
{
    QByteArray names[LibraryCount];
    for (int i = 0; i < LibraryCount; ++i) {
        names[i] = Libraries[i].name;
        if (i == AvCodec || i == AvDevice || i == AvFormat)
            names[i] += '.' + QByteArray::number(major);
    }
    // A library without its version function stays loaded with major 0.
    return try_to_load_set(names, true);
}

// FFmpeg 5.1: each library under its own major, and only there.
bool CFFMpeg::try_to_load_profile()
{
    QByteArray names[LibraryCount];
    for (int i = 0; i < LibraryCount; ++i)
        names[i] = QByteArray(Libraries[i].name) + '.' + QByteArray::number(FFmpegProfile::Majors[i]);
    return try_to_load_set(names, false);
}

bool CFFMpeg::try_to_load_set(const QByteArray (&names)[LibraryCount], bool orSwscale2)
{
    for (int i = 0; i < LibraryCount; ++i) {
        QByteArray name = names[i];
        try_to_load_library(name.constData(), m_handles[i], Libraries[i].versionFunction, m_majors[i]);
        if (i == SwScale && orSwscale2 && !m_handles[i]) {
            name += ".2";
            try_to_load_library(name.constData(), m_handles[i], Libraries[i].versionFunction, m_majors[i]);
        }
        if (!m_handles[i]) {
            qDebug() << Z_FUNC << qPrintable(": at [1] name=" + QString::fromLatin1(name) + " failed");
            unload();
            return false;
        }
    }
    return true;
}

bool CFFMpeg::try_to_load_unversioned()
{
    struct Step
    {
        int library;
        const char *name;
        const char *orElse;
    };
    static const Step steps[] = {{SwScale, "libswscale.so.2", "libswscale.so"},
                                 {AvCodec, "libavcodec.so", nullptr},
                                 {AvDevice, "libavdevice.so", nullptr},
                                 {AvFormat, "libavformat.so", nullptr},
                                 {AvUtil, "libavutil.so", nullptr}};
    bool anyOpened = false;
    for (const Step &step : steps) {
        const int i = step.library;
        bool failed = try_to_load_library(step.name, m_handles[i], Libraries[i].versionFunction, m_majors[i]);
        const char *tried = step.name;
        if (failed && !m_handles[i] && step.orElse) {
            tried = step.orElse;
            failed = try_to_load_library(step.orElse, m_handles[i], Libraries[i].versionFunction, m_majors[i]);
        }
        if (!failed) {
            anyOpened = true;
            continue;
        }
        // Either all five or none: a part of the set is no set.
        if (m_handles[i]) {
            qWarning().noquote() << QStringLiteral("CFFmpeg: %1 has no %2, camera off")
                                        .arg(QString::fromLatin1(tried), QString::fromLatin1(Libraries[i].versionFunction));
        } else if (anyOpened) {
            qWarning().noquote() << QStringLiteral("CFFmpeg: %1 not found, camera off").arg(QString::fromLatin1(tried));
        } else {
            qDebug() << "CFFmpeg: no video libraries found, camera off";
        }
        unload();
        return false;
    }
    return true;
}

bool CFFMpeg::try_to_load_library(const char *name, void *&handle, const char *versionFunction, int &major)
{
    handle = dlopen(name, RTLD_LAZY);
    if (!handle) {
        if (endsInDigit(name)) {
            qDebug() << Z_FUNC << ": at [1]" << name << "failed";
            return true;
        }
        for (int suffix = 52; suffix <= 54 && !handle; ++suffix) {
            const QByteArray tried = QByteArray(name) + '.' + QByteArray::number(suffix);
            handle = dlopen(tried.constData(), RTLD_LAZY);
            if (!handle)
                qDebug() << Z_FUNC << ": at [1.5]" << tried.constData() << "failed";
        }
    }
    if (!handle) {
        qDebug() << Z_FUNC << ": at [2] return";
        return true;
    }
    dlerror();
    void *function = dlsym(handle, versionFunction);
    if (const char *error = dlerror()) {
        qDebug() << Z_FUNC << ": dlerror():" << error;
        return true;
    }
    using VersionFunction = unsigned (*)();
    major = int(reinterpret_cast<VersionFunction>(function)() >> 16);
    qDebug() << Z_FUNC << ": at [3] so_name=" << name << "major_ver=" << major;
    return false;
}

void CFFMpeg::refuseUnknownMajors()
{
    for (int i = 0; i < LibraryCount; ++i) {
        const int major = m_majors[i];
        // 0: loaded without a version function; the users keep the camera
        // off, and the accessors read nothing for it.
        if (major == 0 || CFFMpegLayout::generation(i, major) != CFFMpegLayout::Unknown)
            continue;
        // The older sets came with libswscale.so.2.
        if (i == SwScale && major == 2)
            continue;
        qWarning().noquote() << QStringLiteral("CFFmpeg: lib%1 major %2 not supported, camera off")
                                    .arg(QString::fromLatin1(FFmpegProfile::libraryName(i)))
                                    .arg(major);
        unload();
        return;
    }
}

void CFFMpeg::unload()
{
    for (int i = 0; i < LibraryCount; ++i) {
        if (m_handles[i])
            dlclose(m_handles[i]);
        m_handles[i] = nullptr;
        m_majors[i] = 0;
    }
}

int CFFMpeg::libraryVersion(int index) const
{
    return index >= 0 && index < LibraryCount ? m_majors[index] : 0;
}

bool CFFMpeg::isLoaded() const
{
    for (int major : m_majors) {
        if (major < 1)
            return false;
    }
    return true;
}

void *CFFMpeg::entryPoint(int slot)
{
    void *found = m_slots[slot].load(std::memory_order_acquire);
    if (found)
        return found;
    void *handle = m_handles[Entries[slot].library];
    if (!handle)
        return nullptr;
    // Two threads asking at once get the same pointer.
    QMutexLocker lock(&m_lookupMutex);
    found = m_slots[slot].load(std::memory_order_relaxed);
    if (found)
        return found;
    dlerror();
    found = dlsym(handle, Entries[slot].name);
    if (const char *error = dlerror()) {
        qDebug().noquote() << QStringLiteral("CFFMpeg::get_%1 : dlerror():").arg(QLatin1String(Entries[slot].name))
                           << error;
        found = nullptr;
    }
    m_slots[slot].store(found, std::memory_order_release);
    return found;
}

#define CFFMPEG_GETTER(name)                                                                                          \
    CFFMpeg::name##_f CFFMpeg::get_##name() { return reinterpret_cast<name##_f>(entryPoint(E_##name)); }

CFFMPEG_GETTER(av_free)
CFFMPEG_GETTER(av_malloc)
CFFMPEG_GETTER(avcodec_alloc_frame)
CFFMPEG_GETTER(avpicture_get_size)
CFFMPEG_GETTER(avpicture_fill)
CFFMPEG_GETTER(av_picture_copy)
CFFMPEG_GETTER(avdevice_register_all)
CFFMPEG_GETTER(av_find_input_format)
CFFMPEG_GETTER(av_close_input_file)
CFFMPEG_GETTER(avformat_find_stream_info)
CFFMPEG_GETTER(av_find_stream_info)
CFFMPEG_GETTER(dump_format)
CFFMPEG_GETTER(avcodec_find_decoder)
CFFMPEG_GETTER(av_free_packet)
CFFMPEG_GETTER(avcodec_open)
CFFMPEG_GETTER(avcodec_open2)
CFFMPEG_GETTER(avcodec_close)
CFFMPEG_GETTER(av_read_frame)
CFFMPEG_GETTER(avcodec_decode_video)
CFFMPEG_GETTER(avcodec_decode_video2)
CFFMPEG_GETTER(avformat_open_input)
CFFMPEG_GETTER(av_find_best_stream)
CFFMPEG_GETTER(sws_scale)
CFFMPEG_GETTER(sws_getContext)
CFFMPEG_GETTER(sws_freeContext)
CFFMPEG_GETTER(av_register_all)
CFFMPEG_GETTER(avformat_close_input)
CFFMPEG_GETTER(av_open_input_file)
CFFMPEG_GETTER(av_iformat_next)

// ---------------------------------------------------------------------------
// Structure access

namespace {
CFFMpegLayout layoutOf(const CFFMpeg *loader)
{
    return CFFMpegLayout(loader->libraryVersion(CFFMpeg::AvCodec), loader->libraryVersion(CFFMpeg::AvFormat));
}
} // namespace

bool CFFMpeg::codecIsProfile() const
{
    return layoutOf(this).codecGeneration() == CFFMpegLayout::Profile;
}

bool CFFMpeg::codecIsOlder() const
{
    return layoutOf(this).codecGeneration() == CFFMpegLayout::Older;
}

bool CFFMpeg::formatIsProfile() const
{
    return layoutOf(this).formatGeneration() == CFFMpegLayout::Profile;
}

bool CFFMpeg::formatIsOlder() const
{
    return layoutOf(this).formatGeneration() == CFFMpegLayout::Older;
}

AVCodecContext *CFFMpeg::streamCodec(AVFormatContext *context, int index)
{
    const CFFMpegLayout layout = layoutOf(this);
    AVStream *stream = layout.stream(context, index);
    if (!stream)
        return nullptr;
    if (layout.formatGeneration() == CFFMpegLayout::Older)
        return layout.streamCodec(stream);
    if (!codecIsProfile())
        return nullptr;
    void *alloc = entryPoint(E_avcodec_alloc_context3);
    void *parameters = entryPoint(E_avcodec_parameters_to_context);
    void *release = entryPoint(E_avcodec_free_context);
    if (!alloc || !parameters || !release)
        return nullptr;
    return FFmpegProfile::streamCodec(alloc, parameters, release, stream);
}

void CFFMpeg::releaseCodec(AVCodecContext *context)
{
    if (!context)
        return;
    if (codecIsProfile()) {
        if (void *release = entryPoint(E_avcodec_free_context))
            FFmpegProfile::freeCodec(release, context);
    } else if (avcodec_close_f close = get_avcodec_close()) {
        // The stream owns it; closing is all.
        close(context);
    }
}

bool CFFMpeg::pictureFormat(AVCodecContext *context, int *width, int *height, int *pixelFormat)
{
    return layoutOf(this).pictureFormat(context, width, height, pixelFormat);
}

AVPacket *CFFMpeg::allocPacket()
{
    if (codecIsProfile()) {
        void *alloc = entryPoint(E_av_packet_alloc);
        return alloc ? FFmpegProfile::allocPacket(alloc) : nullptr;
    }
    const int size = layoutOf(this).packetAllocationSize();
    return size > 0 ? static_cast<AVPacket *>(std::calloc(1, size_t(size))) : nullptr;
}

void CFFMpeg::freePacket(AVPacket *packet)
{
    if (!packet)
        return;
    if (codecIsProfile()) {
        if (void *release = entryPoint(E_av_packet_free))
            FFmpegProfile::freePacket(release, packet);
        return;
    }
    std::free(packet);
}

void CFFMpeg::unrefPacket(AVPacket *packet)
{
    if (!packet)
        return;
    if (codecIsProfile()) {
        if (void *unref = entryPoint(E_av_packet_unref))
            FFmpegProfile::unrefPacket(unref, packet);
        return;
    }
    if (av_free_packet_f release = get_av_free_packet())
        release(packet);
    else
        destructPacket(packet);
}

int CFFMpeg::packetStreamIndex(AVPacket *packet)
{
    return layoutOf(this).packetStreamIndex(packet);
}

void CFFMpeg::destructPacket(AVPacket *packet)
{
    if (CFFMpegLayout::PacketDestruct destruct = layoutOf(this).packetDestruct(packet))
        destruct(packet);
}

uint8_t *CFFMpeg::packetData(AVPacket *packet)
{
    return layoutOf(this).packetData(packet);
}

int CFFMpeg::packetSize(AVPacket *packet)
{
    return layoutOf(this).packetSize(packet);
}

uint8_t **CFFMpeg::pictureData(AVFrame *picture)
{
    return layoutOf(this).pictureData(picture);
}

int *CFFMpeg::pictureLinesize(AVFrame *picture)
{
    return layoutOf(this).pictureLinesize(picture);
}

void CFFMpeg::copyImageLine(QImage *image, int row, AVFrame *picture, int width)
{
    uint8_t **data = pictureData(picture);
    int *linesize = pictureLinesize(picture);
    if (!image || !data || !linesize || !data[0])
        return;
    std::memcpy(image->scanLine(row), data[0] + qptrdiff(row) * linesize[0], size_t(width) * 3);
}

int CFFMpeg::scale(SwsContext *context, AVFrame *source, AVFrame *target, int height)
{
    sws_scale_f scaleFunction = get_sws_scale();
    uint8_t **sourceData = pictureData(source);
    uint8_t **targetData = pictureData(target);
    if (!scaleFunction || !context || !sourceData || !targetData)
        return -1;
    return scaleFunction(context, sourceData, pictureLinesize(source), 0, height, targetData,
                         pictureLinesize(target));
}

int CFFMpeg::av_find_best_stream(AVFormatContext *context, AVCodec **decoder)
{
    const CFFMpegLayout layout = layoutOf(this);
    const unsigned count = layout.streamCount(context);
    for (unsigned i = 0; i < count; ++i) {
        AVStream *stream = layout.stream(context, int(i));
        qDebug() << Z_FUNC << ": at [2] p31==" << static_cast<void *>(stream);
        int id = 0;
        int type = -1;
        AVCodecContext *codec = nullptr;
        if (layout.formatGeneration() == CFFMpegLayout::Older) {
            codec = layout.streamCodec(stream);
            type = get_codec_type(codec, reinterpret_cast<CodecID *>(&id));
        } else if (stream) {
            type = FFmpegProfile::streamType(stream, &id);
        }
        qDebug() << Z_FUNC << ": at [3] codec_ctx==" << static_cast<void *>(codec) << " t==" << type << " id==" << id;
        if (type != 0)
            continue;
        if (decoder) {
            avcodec_find_decoder_f find = get_avcodec_find_decoder();
            *decoder = find ? find(CodecID(id)) : nullptr;
        }
        return int(i);
    }
    return -1;
}

int CFFMpeg::get_codec_type(AVCodecContext *context, CodecID *id)
{
    const CFFMpegLayout layout = layoutOf(this);
    if (layout.codecGeneration() == CFFMpegLayout::Older && libraryVersion(AvCodec) < 54)
        qDebug() << Z_FUNC << ": at [1] p1 offset(hex) ==" << QString::number(layout.codecTypeOffset(), 16);
    int codecId = 0;
    const int type = layout.codecType(context, &codecId);
    if (id && type >= 0)
        *id = CodecID(codecId);
    return type;
}

AVFormatParameters *CFFMpeg::formatParameters(int width, int height)
{
    if (!formatIsOlder())
        return nullptr;
    auto *block = static_cast<char *>(std::calloc(1, FormatParametersSize));
    if (!block)
        return nullptr;
    std::memcpy(block + 16, &width, sizeof width);
    std::memcpy(block + 20, &height, sizeof height);
    return reinterpret_cast<AVFormatParameters *>(block);
}

// ---------------------------------------------------------------------------
// Operations over the loaded generation

AVFrame *CFFMpeg::allocFrame()
{
    if (codecIsProfile()) {
        void *alloc = entryPoint(E_av_frame_alloc);
        return alloc ? FFmpegProfile::allocFrame(alloc) : nullptr;
    }
    if (!codecIsOlder())
        return nullptr;
    avcodec_alloc_frame_f alloc = get_avcodec_alloc_frame();
    return alloc ? alloc() : nullptr;
}

void CFFMpeg::freeFrame(AVFrame *frame)
{
    if (!frame)
        return;
    if (codecIsProfile()) {
        if (void *release = entryPoint(E_av_frame_free))
            FFmpegProfile::freeFrame(release, frame);
    } else if (av_free_f release = get_av_free()) {
        release(frame);
    }
}

void CFFMpeg::closeInput(AVFormatContext **context)
{
    if (!context || !*context)
        return;
    if (formatIsProfile()) {
        if (void *close = entryPoint(E_avformat_close_input))
            FFmpegProfile::closeInput(close, context);
    } else if (avformat_close_input_f close = get_avformat_close_input()) {
        close(context);
    } else if (av_close_input_file_f closeFile = get_av_close_input_file()) {
        closeFile(*context);
    }
    *context = nullptr;
}

AVFormatContext *CFFMpeg::allocInputContext(int (*interrupt)(void *), void *opaque)
{
    if (!formatIsProfile())
        return nullptr;
    void *alloc = entryPoint(E_avformat_alloc_context);
    return alloc ? FFmpegProfile::allocInputContext(alloc, interrupt, opaque) : nullptr;
}

int CFFMpeg::decodeVideo(AVCodecContext *context, AVFrame *picture, int *gotPicture, AVPacket *packet)
{
    *gotPicture = 0;
    if (codecIsProfile()) {
        void *send = entryPoint(E_avcodec_send_packet);
        void *receive = entryPoint(E_avcodec_receive_frame);
        if (!send || !receive)
            return -1;
        return FFmpegProfile::decode(send, receive, context, picture, gotPicture, packet);
    }
    avcodec_decode_video2_f decode = codecIsOlder() ? get_avcodec_decode_video2() : nullptr;
    return decode ? decode(context, picture, gotPicture, packet) : -1;
}

int CFFMpeg::pictureSize(int pixelFormat, int width, int height)
{
    if (codecIsProfile()) {
        void *size = entryPoint(E_av_image_get_buffer_size);
        return size ? FFmpegProfile::imageSize(size, pixelFormat, width, height) : -1;
    }
    avpicture_get_size_f size = codecIsOlder() ? get_avpicture_get_size() : nullptr;
    return size ? size(PixelFormat(pixelFormat), width, height) : -1;
}

bool CFFMpeg::fillPicture(AVFrame *picture, uint8_t *buffer, int pixelFormat, int width, int height)
{
    if (!picture)
        return false;
    if (codecIsProfile()) {
        void *fill = entryPoint(E_av_image_fill_arrays);
        return fill && FFmpegProfile::fillImage(fill, picture, buffer, pixelFormat, width, height);
    }
    avpicture_fill_f fill = codecIsOlder() ? get_avpicture_fill() : nullptr;
    return fill && fill(reinterpret_cast<AVPicture *>(picture), buffer, PixelFormat(pixelFormat), width, height) >= 0;
}

bool CFFMpeg::copyPicture(AVFrame *target, AVFrame *source, int pixelFormat, int width, int height)
{
    if (!target || !source)
        return false;
    if (codecIsProfile()) {
        void *copy = entryPoint(E_av_image_copy);
        if (!copy)
            return false;
        FFmpegProfile::copyImage(copy, target, source, pixelFormat, width, height);
        return true;
    }
    av_picture_copy_f copy = codecIsOlder() ? get_av_picture_copy() : nullptr;
    if (!copy)
        return false;
    copy(reinterpret_cast<AVPicture *>(target), reinterpret_cast<AVPicture *>(source), PixelFormat(pixelFormat), width,
         height);
    return true;
}
