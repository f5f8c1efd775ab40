#ifndef CRAFTEDJPEG_H
#define CRAFTEDJPEG_H

#include <QByteArray>
#include <QImage>
#include <QSize>

// JPEG files as the toolkit writes them, then reworked segment by segment,
// for readers that must judge what a picture costs before decoding it.
namespace CraftedJpeg {
// image as the toolkit writes it, baseline or progressive.
QByteArray written(const QImage &image, bool progressive);
// A blank progressive picture of that size (its ten scans as the toolkit
// writes them), its AC scans (each with the tables before it) then repeated
// in turn until it has scans scans in all; fewer than ten cut none.
QByteArray progressive(const QSize &size, int scans);
// The number of scans in a JPEG written as above (start-of-scan markers
// between segments, none inside them).
int scanCount(const QByteArray &jpeg);
} // namespace CraftedJpeg

#endif // CRAFTEDJPEG_H
