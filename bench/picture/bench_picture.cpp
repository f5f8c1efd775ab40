// The largest pictures the roster's bound accepts, through CPictureReader at
// the roster's shown size, against a bare QImageReader decoding the same
// bytes to the same size: a 4096 x 4096 baseline JPEG, the same progressive
// as the toolkit writes it, and a blank progressive one of as many scans as
// the bound allows (the most passes over the picture an accepted JPEG
// costs); then the time to refuse the many-scan file of the reader's tests,
// a PNG declaring 1000000 x 1000000 whose 4 MiB of pixel data inflate to
// 4 GiB; then pictures that cost the decoder far more than they show, each
// through every reader of pictures from outside (the portrait reader, a
// picture file, a stored picture): a PNG whose header comes again, a PNG
// with compressed text, a 1 x 1 GIF of 4 MiB of codes.
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "core/cpicturefile.h"
#include "core/cstoredvariant.h"
#include "core/jpegscans.h"
#include "shared/cpicturereader.h"
#include "support/benchutil.h"
#include "support/craftedgif.h"
#include "support/craftedjpeg.h"
#include "support/craftedpng.h"

namespace {
const QSize Shown(43, 43);

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double ours(const QByteArray &bytes, QString *refusal)
{
    PictureBounds bounds;
    bounds.shown = Shown;
    QElapsedTimer timer;
    timer.start();
    const QImage image = CPictureReader::read(bytes, refusal, bounds);
    const double took = ms(timer);
    if (image.isNull() == refusal->isEmpty())
        qFatal("a picture and a refusal disagree");
    return took;
}

// The same decode with nothing judged first: the reader at the size the
// roster keeps, decoded smaller by the JPEG decoder as ours is.
double reference(const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setScaledSize(Shown);
    const QImage image = reader.read();
    const double took = ms(timer);
    if (image.isNull())
        qFatal("the reference decoded nothing");
    return took;
}

// One picture through each reader, each answer timed; format as a picture
// file names it (a stored picture is always a PNG).
void everyReader(const char *name, const QByteArray &bytes, const QByteArray &format, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("can't write the picture");
    file.close();
    QVector<double> reader, pictureFile, stored;
    QString answers[3];
    for (int round = 0; round < runs; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QImage a = CPictureReader::read(bytes, &answers[0]);
        reader.append(ms(timer));
        timer.restart();
        const CPictureFile::Limits limits{QSize(4096, 4096), 4096 * 4096, 64 * 1024 * 1024};
        const QImage b = CPictureFile::read(path, format, limits, &answers[1]);
        pictureFile.append(ms(timer));
        if (format != "png")
            continue;
        QByteArray record;
        QDataStream(&record, QIODevice::WriteOnly) << quint32(QMetaType::QImage) << quint8(0) << qint32(1);
        record += bytes;
        QDataStream in(&record, QIODevice::ReadOnly);
        QVariant value;
        timer.restart();
        CStoredVariant::read(in, &value, CStoredVariant::Pictures, &answers[2]);
        stored.append(ms(timer));
    }
    const auto answer = [](const QString &refusal) { return refusal.isEmpty() ? QStringLiteral("read") : refusal; };
    printf("%s, %d bytes\n", name, bytes.size());
    printf("  portrait reader  %9.1f ms  %s\n", Bench::median(reader), qPrintable(answer(answers[0])));
    printf("  picture file     %9.1f ms  %s\n", Bench::median(pictureFile), qPrintable(answer(answers[1])));
    if (!stored.isEmpty())
        printf("  stored picture   %9.1f ms  %s\n", Bench::median(stored), qPrintable(answer(answers[2])));
    fflush(stdout);
}

void row(const char *name, const QByteArray &bytes, int runs)
{
    QVector<double> mine, theirs;
    QString refusal;
    for (int round = 0; round < runs; ++round)
        Bench::inTurns(round, [&] { mine.append(ours(bytes, &refusal)); }, [&] { theirs.append(reference(bytes)); });
    if (!refusal.isEmpty())
        qFatal("refused: %s", qPrintable(refusal));
    const double a = Bench::median(mine), b = Bench::median(theirs);
    printf("%-58s %8d bytes %3d scans  %9.1f ms  reference %9.1f ms  ratio %.2f\n", name, bytes.size(),
           CraftedJpeg::scanCount(bytes), a, b, a / b);
    fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;
    const QSize bound = CPictureReader::maxSize();
    printf("median of %d runs, shown at %d x %d\n", runs, Shown.width(), Shown.height());

    const QImage busy = Bench::busyPicture(bound);
    row("baseline JPEG, busy, at the bound", CraftedJpeg::written(busy, false), runs);
    row("progressive JPEG, busy, at the bound", CraftedJpeg::written(busy, true), runs);
    row("progressive JPEG, blank, at the bound, most scans allowed",
        CraftedJpeg::progressive(bound, JpegScans::MaxScans), runs);

    // Refused: ours only, the decode it spares took over a minute.
    const QByteArray hostile = CraftedJpeg::progressive(bound, 10 + 430 * 7);
    QVector<double> refusing;
    for (int round = 0; round < runs; ++round) {
        QString refusal;
        refusing.append(ours(hostile, &refusal));
        if (refusal.isEmpty())
            qFatal("the many-scan file was decoded");
    }
    printf("%-58s %8d bytes %3d scans  %9.1f ms  (refused)\n", "progressive JPEG, blank, AC scans repeated 430 times",
           hostile.size(), CraftedJpeg::scanCount(hostile), Bench::median(refusing));

    // Refused for its size before its pixel data, 4 GiB of zeros, are
    // inflated.
    const QByteArray huge = CraftedPng::withPixelData(1000000, 1000000, CraftedPng::compressedZeros(4 * 1024 * 1024 - 64));
    refusing.clear();
    for (int round = 0; round < runs; ++round) {
        QString refusal;
        refusing.append(ours(huge, &refusal));
        if (!refusal.startsWith(QLatin1String("it declares")))
            qFatal("the 1000000 x 1000000 file was not refused for its size: %s", qPrintable(refusal));
    }
    printf("%-58s %8d bytes             %9.1f ms  (refused)\n", "PNG declaring 1000000 x 1000000, 4 MiB compressed zeros",
           huge.size(), Bench::median(refusing));

    everyReader("1 x 1 PNG whose header comes again declaring 1000000 x 1000000, 4 MiB compressed zeros",
                CraftedPng::withHeaderAgain(1000000, 1000000, CraftedPng::compressedZeros(4 * 1024 * 1024 - 256)),
                "png", runs);
    everyReader("1 x 1 PNG with 40 compressed text chunks of 7 MiB each",
                CraftedPng::withCompressedText(40, CraftedPng::compressedZeros(7 * 1024)), "png", runs);
    everyReader("1 x 1 GIF of 4 MiB of codes", CraftedGif::longCodes(4 * 1024 * 1024), "gif", runs);
    return 0;
}
