// What camera drivers answer: the device listing, the pixel formats and the
// frame sizes read through a probe whose every answer comes from the input
// (a byte choosing success or an error, then the record's bytes), and the
// rest of the input read as a stored camera description.
#include "fuzzsupport.h"
#include "camera/cdevicemanager.h"
#include "camera/cvideodeviceprobe.h"

#include <QDataStream>

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>

namespace {
class InputProbe : public CVideoDeviceProbe
{
public:
    InputProbe(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    int open(const QString &) override
    {
        const uint8_t choice = next();
        if (choice % 4 == 0) {
            errno = choice % 8 ? ENOENT : EBUSY;
            return -1;
        }
        return 3;
    }
    int ioctl(int, unsigned long request, void *argument) override
    {
        const uint8_t choice = next();
        if (choice % 5 == 0) {
            static const int errors[] = {EINTR, EINVAL, ENOTTY, EIO};
            errno = errors[(choice / 5) % 4];
            return -1;
        }
        // Whatever the driver writes into the record.
        const size_t size = _IOC_SIZE(request);
        const size_t taken = qMin(size, m_size);
        std::memcpy(argument, m_data, taken);
        m_data += taken;
        m_size -= taken;
        return 0;
    }
    void close(int) override {}
    bool exhausted() const { return m_size == 0; }

private:
    uint8_t next()
    {
        if (m_size == 0)
            return 1;
        --m_size;
        return *m_data++;
    }
    const uint8_t *m_data;
    size_t m_size;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::init(argc, argv);
    qRegisterMetaTypeStreamOperators<CDeviceDescription>("CDeviceDescription");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first half drives the probe, the second is a stored description.
    const size_t half = size / 2;
    InputProbe probe(data, half);
    CDeviceManager::setProbe(&probe);
    const QList<CDeviceDescription> devices = CDeviceManager::devices();
    const CDeviceDescription device = devices.value(0, CDeviceDescription("x", "/dev/video0", "x"));
    for (const CVideoFormat &format : CDeviceManager::videoFormats(device)) {
        (void)format.description();
        (void)CDeviceManager::frameSizes(format, device);
    }
    CDeviceManager::setProbe(nullptr);

    QDataStream in(FuzzSupport::bytes(data + half, size - half));
    in.setVersion(QDataStream::Qt_4_5);
    CDeviceDescription stored;
    in >> stored;
    (void)stored.description();
    QVariant value;
    in >> value;
    (void)CDeviceDescription::fromSetting(value, QStringLiteral("Minicam/currentCamera"));
    return 0;
}
