#include "cpassword.h"

#include "core/trace.h"

namespace {

const int BlockSize = 34;
const quint32 FillerSeed = 0x2f6b1d93u;
const unsigned char Masks[8] = {0x10, 0x02, 0x80, 0x08, 0x01, 0x40, 0x04, 0x20};

// Flips one bit per position; applying it twice restores the block.
void mix(QByteArray &block)
{
    for (int k = 0; k < block.size(); ++k)
        block[k] = char(uchar(block.at(k)) ^ Masks[(k + 4) % 8]);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return uchar(c) & 0x0f;
}

} // namespace

CPassword::CPassword(const QString &text)
    : QString(text)
{
}

QString CPassword::encrypted(CryptoAlgorithm algorithm) const
{
    qDebug() << Z_FUNC << ": algorithm ==" << algorithm;
    if (algorithm == NoAlgorithm)
        return *this;
    if (algorithm != Tovani) {
        qDebug() << "CPassword: unknown crypto algorithm";
        return QString();
    }
    const QByteArray bytes = toLatin1();
    if (bytes.isEmpty())
        return QString();

    QByteArray block = bytes.left(BlockSize);
    if (block.size() < BlockSize) {
        block.append('\0');
        quint32 state = FillerSeed;
        while (block.size() < BlockSize) {
            state = state * 1103515245u + 12345u;
            block.append(char((state >> 16) & 0xff));
        }
    }
    mix(block);
    return QString::fromLatin1(block.toHex());
}

QString CPassword::decrypted(CryptoAlgorithm algorithm) const
{
    qDebug() << Z_FUNC << ": algorithm ==" << algorithm;
    if (algorithm == NoAlgorithm)
        return *this;
    if (algorithm != Tovani) {
        qDebug() << "CPassword: unknown crypto algorithm";
        return QString();
    }
    const QByteArray bytes = toLatin1();
    if (bytes.isEmpty())
        return QString();

    QByteArray block(BlockSize, '\0');
    if (bytes.size() >= 33) {
        for (int k = 0; k < BlockSize; ++k) {
            const char high = 2 * k < bytes.size() ? bytes.at(2 * k) : '0';
            const char low = 2 * k + 1 < bytes.size() ? bytes.at(2 * k + 1) : '0';
            block[k] = char(hexDigit(high) * 16 + hexDigit(low));
        }
    } else {
        block.replace(0, bytes.size(), bytes);
    }
    mix(block);
    const int end = block.indexOf('\0');
    return QString::fromLatin1(end < 0 ? block : block.left(end));
}

QDebug operator<<(QDebug debug, CPassword::CryptoAlgorithm algorithm)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << (algorithm == CPassword::NoAlgorithm ? "CPassword::NoAlgorithm" : "CPassword::Tovani");
    return debug;
}
