#ifndef CQUICKPNGWRITER_H
#define CQUICKPNGWRITER_H

#include <QByteArray>
#include <QImage>

// A PNG made for the clipboard, where it is wanted at once: fastest
// compression over the "up" filter, which keeps screen pictures (rows
// repeating their neighbours) about as small as the toolkit's writer makes
// them at its quickest setting, in a third of its time. Opaque pictures are
// written as RGB, others as RGBA; the pixels read back unchanged.
class CQuickPngWriter
{
public:
    // The PNG of the image; empty (with a warning) when it can't be made.
    static QByteArray write(const QImage &image);
};

#endif // CQUICKPNGWRITER_H
