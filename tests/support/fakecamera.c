/* A web camera at the system-call level, for runs of the whole program on a
 * machine without one: preloaded (LD_PRELOAD), it answers open, the
 * Video4Linux2 requests, mmap and poll on one device node like a YUYV camera
 * with memory-mapped streaming, so the program reaches it through the video
 * libraries' own "video4linux2" input exactly as it reaches a real camera.
 * Every other file and descriptor goes to the system unchanged.
 *
 * It answers the capability, format, frame size and interval, stream
 * parameter, input, buffer and streaming requests; the others (standards,
 * controls) fail with ENOTTY, as a USB camera's do. Each open camera stands
 * on a descriptor of /dev/full of its own, so fstat and /proc/PID/fd show a
 * character device.
 *
 * The picture: four vertical bars, red, green, blue and white, of equal
 * width (BT.601 limited range, as cameras send them).
 *
 * Environment:
 *   FAKECAM_NODE     the node it answers for (default /dev/video0)
 *   FAKECAM_KIND     camera (default): the camera above;
 *                    einval: a device that answers every request with EINVAL;
 *                    null: the node is /dev/null;
 *                    file: the node is the regular file FAKECAM_FILE
 *   FAKECAM_SIZE     WIDTHxHEIGHT of the frames (default 640x480)
 *   FAKECAM_RATE     frames a second (default 30)
 *   FAKECAM_SHORT    when set, every frame carries that many bytes fewer than
 *                    the format announces (a driver that sends cut frames)
 *   FAKECAM_CONTROL  a folder whose files switch the camera while it runs:
 *                    "gone": unplugged: the node does not open, open
 *                    descriptors fail with ENODEV and poll says POLLERR;
 *                    "hang": the driver hangs: no frame comes, a blocking
 *                    dequeue and poll wait until the file is removed.
 *
 * The frame pacing follows the rate from the start of streaming; a
 * non-blocking dequeue before the next frame is due fails with EAGAIN. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#define MAX_OPEN 16
#define MAX_BUFFERS 32
#define PAGE 4096

struct buffer {
    void *memory; /* mapped by the caller; 0 while not */
    int queued;
};

struct device {
    int fd; /* the real descriptor behind it; -1 while the slot is free */
    int blocking;
    int streaming;
    unsigned count;
    unsigned sequence;
    int64_t start; /* monotonic ns when streaming began */
    struct buffer buffers[MAX_BUFFERS];
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct device devices[MAX_OPEN];
static pthread_once_t once = PTHREAD_ONCE_INIT;
static pthread_once_t configured = PTHREAD_ONCE_INIT;

static int (*real_open)(const char *, int, ...);
static int (*real_openat)(int, const char *, int, ...);
static int (*real_close)(int);
static int (*real_ioctl)(int, unsigned long, ...);
static void *(*real_mmap)(void *, size_t, int, int, int, off_t);
static int (*real_poll)(struct pollfd *, nfds_t, int);

static const char *node = "/dev/video0";
static const char *kind = "camera";
static const char *file = "";
static const char *control = "";
static unsigned width = 640;
static unsigned height = 480;
static unsigned rate = 30;
static unsigned cut;

static void setup(void)
{
    real_open = dlsym(RTLD_NEXT, "open");
    real_openat = dlsym(RTLD_NEXT, "openat");
    real_close = dlsym(RTLD_NEXT, "close");
    real_ioctl = dlsym(RTLD_NEXT, "ioctl");
    real_mmap = dlsym(RTLD_NEXT, "mmap");
    real_poll = dlsym(RTLD_NEXT, "poll");
    for (int i = 0; i < MAX_OPEN; ++i)
        devices[i].fd = -1;
}

/* Read at the first open rather than with the entry points: a sanitizer's
 * runtime calls them while it starts, before the environment can be read. */
static void configure(void)
{
    const char *value;
    if ((value = getenv("FAKECAM_NODE")) && *value)
        node = value;
    if ((value = getenv("FAKECAM_KIND")) && *value)
        kind = value;
    if ((value = getenv("FAKECAM_FILE")))
        file = value;
    if ((value = getenv("FAKECAM_CONTROL")))
        control = value;
    if ((value = getenv("FAKECAM_SIZE")) && sscanf(value, "%ux%u", &width, &height) != 2)
        width = 640, height = 480;
    if ((value = getenv("FAKECAM_RATE")) && (rate = (unsigned)atoi(value)) == 0)
        rate = 30;
    if ((value = getenv("FAKECAM_SHORT")))
        cut = (unsigned)atoi(value);
}

static void init(void)
{
    pthread_once(&once, setup);
}

static int switched(const char *name)
{
    if (!*control)
        return 0;
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", control, name);
    return access(path, F_OK) == 0;
}

static int64_t now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static void nap(int64_t ns)
{
    struct timespec t = {(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    nanosleep(&t, NULL);
}

/* The device of a descriptor, or null for any other descriptor. */
static struct device *find(int fd)
{
    if (fd < 0)
        return NULL;
    for (int i = 0; i < MAX_OPEN; ++i) {
        if (devices[i].fd == fd)
            return &devices[i];
    }
    return NULL;
}

static unsigned lineBytes(void)
{
    return width * 2;
}

static unsigned imageBytes(void)
{
    return lineBytes() * height;
}

static unsigned bufferStride(void)
{
    return (imageBytes() + PAGE - 1) / PAGE * PAGE;
}

static int64_t framePeriod(void)
{
    return 1000000000 / rate;
}

static void fillFormat(struct v4l2_pix_format *pix)
{
    memset(pix, 0, sizeof *pix);
    pix->width = width;
    pix->height = height;
    pix->pixelformat = V4L2_PIX_FMT_YUYV;
    pix->field = V4L2_FIELD_NONE;
    pix->bytesperline = lineBytes();
    pix->sizeimage = imageBytes();
    pix->colorspace = V4L2_COLORSPACE_SRGB;
}

static void text(__u8 *field, size_t size, const char *value)
{
    memset(field, 0, size);
    strncpy((char *)field, value, size - 1);
}

/* Red, green, blue, white: Y, U, V of each bar. */
static const unsigned char bars[4][3] = {{81, 90, 240}, {145, 54, 34}, {41, 240, 110}, {235, 128, 128}};

static void paint(unsigned char *memory)
{
    for (unsigned y = 0; y < height; ++y) {
        unsigned char *line = memory + (size_t)y * lineBytes();
        for (unsigned x = 0; x < width; x += 2) {
            const unsigned char *bar = bars[(size_t)x * 4 / width];
            line[x * 2] = bar[0];
            line[x * 2 + 1] = bar[1];
            if (x + 1 < width) {
                line[x * 2 + 2] = bar[0];
                line[x * 2 + 3] = bar[2];
            }
        }
    }
}

static int fail(int error)
{
    errno = error;
    return -1;
}

static int v4l2(struct device *device, unsigned long request, void *argument)
{
    if (strcmp(kind, "einval") == 0)
        return fail(EINVAL);
    if (switched("gone"))
        return fail(ENODEV);
    switch (request) {
    case VIDIOC_QUERYCAP: {
        struct v4l2_capability *cap = argument;
        memset(cap, 0, sizeof *cap);
        text(cap->driver, sizeof cap->driver, "fakecam");
        text(cap->card, sizeof cap->card, "Test Cam");
        text(cap->bus_info, sizeof cap->bus_info, "usb-0000:00:14.0-1");
        cap->version = 0x060100;
        cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    case VIDIOC_ENUM_FMT: {
        struct v4l2_fmtdesc *desc = argument;
        if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc->index != 0)
            return fail(EINVAL);
        const __u32 index = desc->index;
        const __u32 type = desc->type;
        memset(desc, 0, sizeof *desc);
        desc->index = index;
        desc->type = type;
        text(desc->description, sizeof desc->description, "YUYV 4:2:2");
        desc->pixelformat = V4L2_PIX_FMT_YUYV;
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        struct v4l2_frmsizeenum *size = argument;
        if (size->pixel_format != V4L2_PIX_FMT_YUYV || size->index != 0)
            return fail(EINVAL);
        size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size->discrete.width = width;
        size->discrete.height = height;
        return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        struct v4l2_frmivalenum *interval = argument;
        if (interval->pixel_format != V4L2_PIX_FMT_YUYV || interval->index != 0 || interval->width != width
            || interval->height != height)
            return fail(EINVAL);
        interval->type = V4L2_FRMIVAL_TYPE_DISCRETE;
        interval->discrete.numerator = 1;
        interval->discrete.denominator = rate;
        return 0;
    }
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT:
    case VIDIOC_TRY_FMT: {
        struct v4l2_format *format = argument;
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fail(EINVAL);
        if (request == VIDIOC_S_FMT && device->count)
            return fail(EBUSY);
        /* One size and one format: whatever is asked, this is what it gets. */
        fillFormat(&format->fmt.pix);
        return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
        struct v4l2_streamparm *parm = argument;
        if (parm->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fail(EINVAL);
        memset(&parm->parm, 0, sizeof parm->parm);
        parm->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parm->parm.capture.timeperframe.numerator = 1;
        parm->parm.capture.timeperframe.denominator = rate;
        parm->parm.capture.readbuffers = 0;
        return 0;
    }
    case VIDIOC_ENUMINPUT: {
        struct v4l2_input *input = argument;
        if (input->index != 0)
            return fail(EINVAL);
        memset(input, 0, sizeof *input);
        text(input->name, sizeof input->name, "Camera 1");
        input->type = V4L2_INPUT_TYPE_CAMERA;
        return 0;
    }
    case VIDIOC_G_INPUT:
        *(int *)argument = 0;
        return 0;
    case VIDIOC_S_INPUT:
        return *(int *)argument == 0 ? 0 : fail(EINVAL);
    case VIDIOC_REQBUFS: {
        struct v4l2_requestbuffers *req = argument;
        if (req->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || req->memory != V4L2_MEMORY_MMAP)
            return fail(EINVAL);
        if (device->streaming)
            return fail(EBUSY);
        if (req->count > MAX_BUFFERS)
            req->count = MAX_BUFFERS;
        if (req->count > 0 && req->count < 2)
            req->count = 2;
        memset(device->buffers, 0, sizeof device->buffers);
        device->count = req->count;
        req->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
        return 0;
    }
    case VIDIOC_QUERYBUF:
    case VIDIOC_QBUF:
    case VIDIOC_DQBUF: {
        struct v4l2_buffer *buf = argument;
        if (buf->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buf->memory != V4L2_MEMORY_MMAP)
            return fail(EINVAL);
        if (request == VIDIOC_DQBUF) {
            unsigned index = device->count;
            for (unsigned i = 0; i < device->count && index == device->count; ++i) {
                if (device->buffers[(device->sequence + i) % device->count].queued)
                    index = (device->sequence + i) % device->count;
            }
            if (!device->streaming || index == device->count)
                return fail(EINVAL);
            for (;;) {
                if (switched("gone"))
                    return fail(ENODEV);
                const int64_t due = device->start + (int64_t)device->sequence * framePeriod();
                const int64_t wait = due - now();
                if (!switched("hang") && wait <= 0)
                    break;
                if (!device->blocking)
                    return fail(EAGAIN);
                /* Blocking: the lock is not held while it waits. */
                pthread_mutex_unlock(&lock);
                nap(switched("hang") ? 50000000 : wait);
                pthread_mutex_lock(&lock);
                if (device->fd == -1)
                    return fail(EBADF);
                if (!device->streaming || !device->buffers[index].queued)
                    return fail(EINVAL);
            }
            struct buffer *buffer = &device->buffers[index];
            if (buffer->memory)
                paint(buffer->memory);
            buffer->queued = 0;
            memset(buf, 0, sizeof *buf);
            buf->index = index;
            buf->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buf->memory = V4L2_MEMORY_MMAP;
            buf->bytesused = imageBytes() > cut ? imageBytes() - cut : 0;
            buf->flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC
                       | V4L2_BUF_FLAG_TSTAMP_SRC_SOE;
            buf->field = V4L2_FIELD_NONE;
            const int64_t stamp = now();
            buf->timestamp.tv_sec = stamp / 1000000000;
            buf->timestamp.tv_usec = (stamp % 1000000000) / 1000;
            buf->sequence = device->sequence++;
            buf->length = imageBytes();
            buf->m.offset = index * bufferStride();
            return 0;
        }
        if (buf->index >= device->count)
            return fail(EINVAL);
        struct buffer *buffer = &device->buffers[buf->index];
        if (request == VIDIOC_QBUF) {
            if (buffer->queued)
                return fail(EINVAL);
            buffer->queued = 1;
        }
        const __u32 index = buf->index;
        memset(buf, 0, sizeof *buf);
        buf->index = index;
        buf->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf->memory = V4L2_MEMORY_MMAP;
        buf->length = imageBytes();
        buf->m.offset = index * bufferStride();
        buf->flags = (buffer->memory ? V4L2_BUF_FLAG_MAPPED : 0) | (buffer->queued ? V4L2_BUF_FLAG_QUEUED : 0)
                   | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
        return 0;
    }
    case VIDIOC_STREAMON:
    case VIDIOC_STREAMOFF: {
        if (*(int *)argument != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return fail(EINVAL);
        if (request == VIDIOC_STREAMON && !device->streaming) {
            if (!device->count)
                return fail(EINVAL);
            device->streaming = 1;
            device->sequence = 0;
            device->start = now();
        } else if (request == VIDIOC_STREAMOFF) {
            device->streaming = 0;
            for (unsigned i = 0; i < device->count; ++i)
                device->buffers[i].queued = 0;
        }
        return 0;
    }
    default:
        /* What a camera without standards, tuners or controls says. */
        return fail(ENOTTY);
    }
}

static int openNode(const char *path, int flags, int dirfd, int at, mode_t mode)
{
    init();
    pthread_once(&configured, configure);
    if (strcmp(path, node) != 0)
        return at ? real_openat(dirfd, path, flags, mode) : real_open(path, flags, mode);
    if (strcmp(kind, "null") == 0)
        return real_open("/dev/null", flags & ~(O_CREAT | O_EXCL | O_TRUNC), 0);
    if (strcmp(kind, "file") == 0)
        return real_open(file, flags & ~(O_CREAT | O_EXCL | O_TRUNC), 0);
    if (switched("gone"))
        return fail(ENOENT);
    /* A character device of its own behind each descriptor, so that fstat
     * and /proc see a device and the number is the system's. */
    const int fd = real_open("/dev/full", O_RDWR | (flags & O_CLOEXEC), 0);
    if (fd < 0)
        return fd;
    pthread_mutex_lock(&lock);
    struct device *device = NULL;
    for (int i = 0; i < MAX_OPEN && !device; ++i) {
        if (devices[i].fd == -1)
            device = &devices[i];
    }
    if (device) {
        memset(device, 0, sizeof *device);
        device->fd = fd;
        device->blocking = !(flags & O_NONBLOCK);
    }
    pthread_mutex_unlock(&lock);
    if (!device) {
        real_close(fd);
        return fail(EMFILE);
    }
    return fd;
}

static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openNode(path, flags, AT_FDCWD, 0, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openNode(path, flags, AT_FDCWD, 0, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openNode(path, flags, dirfd, 1, mode);
}

int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openNode(path, flags, dirfd, 1, mode);
}

int __open_2(const char *path, int flags)
{
    return openNode(path, flags, AT_FDCWD, 0, 0);
}

int __open64_2(const char *path, int flags)
{
    return openNode(path, flags, AT_FDCWD, 0, 0);
}

int close(int fd)
{
    init();
    pthread_mutex_lock(&lock);
    struct device *device = find(fd);
    if (device)
        device->fd = -1; /* mappings stay valid until munmap, as a driver's */
    pthread_mutex_unlock(&lock);
    return real_close(fd);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    init();
    pthread_mutex_lock(&lock);
    struct device *device = find(fd);
    if (!device) {
        pthread_mutex_unlock(&lock);
        return real_ioctl(fd, request, argument);
    }
    const int result = v4l2(device, request, argument);
    const int error = errno;
    pthread_mutex_unlock(&lock);
    errno = error;
    return result;
}

static void *mapNode(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    init();
    pthread_mutex_lock(&lock);
    struct device *device = find(fd);
    if (!device) {
        pthread_mutex_unlock(&lock);
        return real_mmap(address, length, protection, flags, fd, offset);
    }
    const unsigned index = (unsigned)(offset / bufferStride());
    if (switched("gone") || offset % bufferStride() != 0 || index >= device->count || length > bufferStride()) {
        pthread_mutex_unlock(&lock);
        errno = switched("gone") ? ENODEV : EINVAL;
        return MAP_FAILED;
    }
    /* Memory of the caller's own: a driver's buffer outlives the descriptor
     * until it is unmapped, and munmap needs no help. */
    void *memory = real_mmap(address, length, protection, (flags & ~MAP_SHARED) | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED)
        device->buffers[index].memory = memory;
    pthread_mutex_unlock(&lock);
    return memory;
}

void *mmap(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return mapNode(address, length, protection, flags, fd, offset);
}

void *mmap64(void *address, size_t length, int protection, int flags, int fd, off_t offset)
{
    return mapNode(address, length, protection, flags, fd, offset);
}

int poll(struct pollfd *fds, nfds_t count, int timeout)
{
    init();
    pthread_mutex_lock(&lock);
    struct device *device = count == 1 ? find(fds[0].fd) : NULL;
    if (!device) {
        pthread_mutex_unlock(&lock);
        return real_poll(fds, count, timeout);
    }
    const int64_t deadline = timeout < 0 ? INT64_MAX : now() + (int64_t)timeout * 1000000;
    for (;;) {
        if (switched("gone")) {
            fds[0].revents = POLLERR | POLLHUP;
            break;
        }
        unsigned queued = 0;
        for (unsigned i = 0; i < device->count; ++i)
            queued += device->buffers[i].queued;
        if (!device->streaming || !queued) {
            fds[0].revents = POLLERR;
            break;
        }
        const int64_t due = device->start + (int64_t)device->sequence * framePeriod();
        const int64_t wait = switched("hang") ? 50000000 : due - now();
        if (wait <= 0) {
            fds[0].revents = fds[0].events & (POLLIN | POLLRDNORM);
            break;
        }
        if (now() >= deadline) {
            fds[0].revents = 0;
            break;
        }
        pthread_mutex_unlock(&lock);
        nap(wait < deadline - now() ? wait : deadline - now());
        pthread_mutex_lock(&lock);
        if (device->fd != fds[0].fd) {
            fds[0].revents = POLLNVAL;
            break;
        }
    }
    pthread_mutex_unlock(&lock);
    return fds[0].revents ? 1 : 0;
}
