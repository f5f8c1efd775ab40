#include "pngchunks.h"

#include <QIODevice>
#include <QtEndian>

namespace {
const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
} // namespace

PngChunks::PngChunks(QIODevice *device)
    : m_device(device)
    , m_start(device->pos())
    , m_total(device->size() - device->pos())
{
}

bool PngChunks::next()
{
    if (m_done)
        return false;
    if (m_count == 0) {
        if (m_device->read(Signature.size()) != Signature)
            return refuse(QStringLiteral("not a PNG"));
        m_offset = Signature.size();
    } else if (m_type == "IEND") {
        m_done = true;
        return false;
    } else {
        m_offset += size();
    }
    if (m_count == MaxChunks)
        return refuse(QStringLiteral("more than %1 chunks").arg(MaxChunks));
    uchar header[8];
    if (!m_device->seek(m_start + m_offset) || m_device->read(reinterpret_cast<char *>(header), 8) != 8)
        return refuse(QStringLiteral("cut before its end"));
    m_length = qFromBigEndian<quint32>(header);
    m_type = QByteArray(reinterpret_cast<const char *>(header) + 4, 4);
    if (m_count == 0 && m_type != "IHDR")
        return refuse(QStringLiteral("its first chunk is not IHDR"));
    if (m_count > 0 && m_type == "IHDR")
        return refuse(QStringLiteral("its header comes again"));
    if (m_type == "IDAT") {
        if (m_pixels == AfterPixels)
            return refuse(QStringLiteral("its pixel data resume after other chunks"));
        m_pixels = InPixels;
    } else if (m_pixels == InPixels) {
        m_pixels = AfterPixels;
    }
    if (m_offset + size() > m_total) {
        return refuse(QStringLiteral("its %1 chunk declares %2 bytes, more than the picture holds")
                          .arg(typeName())
                          .arg(m_length));
    }
    ++m_count;
    return true;
}

QString PngChunks::typeName() const
{
    for (const char c : m_type) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return QStringLiteral("0x") + QString::fromLatin1(m_type.toHex());
    }
    return QString::fromLatin1(m_type);
}

bool PngChunks::refuse(const QString &reason)
{
    m_refusal = reason;
    m_done = true;
    return false;
}
