#ifndef CVIDEOFORMAT_H
#define CVIDEOFORMAT_H

#include <QDebug>
#include <QString>

#include <linux/videodev2.h>

// One pixel format of a camera: a copy of the format description record
// the device gave (v4l2_fmtdesc), or none.
class CVideoFormat
{
public:
    CVideoFormat();
    explicit CVideoFormat(const v4l2_fmtdesc &record);

    // The four-character pixel-format code; 0 when null.
    quint32 pixelFormat() const;
    // The device's description text; empty when null.
    QString description() const;
    bool isNull() const { return !mValid; }

private:
    v4l2_fmtdesc mRecord;
    bool mValid;
};

QDebug operator<<(QDebug debug, const CVideoFormat &format);

#endif // CVIDEOFORMAT_H
