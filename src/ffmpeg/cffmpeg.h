#ifndef CFFMPEG_H
#define CFFMPEG_H

#include <QLibrary>
#include <QVector>

// Loads the video libraries at run time (no link-time dependency on FFmpeg).
// This first form loads Debian 12's FFmpeg 5.1 (avcodec, avdevice, avformat
// 59, avutil 57, swscale 6) and reports their majors; the capture entry
// points come with the web camera.
class CFFMpeg
{
public:
    enum Library { AvCodec = 0, AvDevice, AvFormat, AvUtil, SwScale, LibraryCount };

    static CFFMpeg *instance();
    // The major version loaded of that library; 0 when it is not loaded.
    int libraryVersion(int library) const;
    // All five are loaded.
    bool isLoaded() const;

private:
    CFFMpeg();
    ~CFFMpeg();
    Q_DISABLE_COPY(CFFMpeg)

    QVector<QLibrary *> m_libraries;
    QVector<int> m_versions;
};

#endif // CFFMPEG_H
