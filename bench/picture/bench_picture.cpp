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
//
// bench_picture --corpus FOLDER [passes]: every picture under the folder
// (real pictures, as bench/picture.sh unpacks them from packages) through
// the portrait reader against a bare QImageReader of the same bytes, in all;
// the least of the passes.
//
// bench_picture --slowest: the slowest valid pictures within each reader's
// bound, each read's CPU time in the reading thread against the decode
// budget, which is to be at least three times the slowest.
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QRandomGenerator>

#include <png.h>

#include "core/budgetedbytes.h"
#include "core/cpicturefile.h"
#include "core/picturecheck.h"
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
// A PNG as an encoder writes it: rows of RGBA at depth bits, Adam7
// interlaced or not, compressed quickly. The rows are a gradient with a
// little noise, as a screen or photo is, not one flat fill.
QByteArray pngWritten(const QSize &size, int depth, bool interlaced)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), int(length));
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), depth, PNG_COLOR_TYPE_RGBA,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int bytes = depth / 8;
    QByteArray row(size.width() * 4 * bytes, '\0');
    QRandomGenerator random(7);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            uchar *p = reinterpret_cast<uchar *>(row.data());
            for (int x = 0; x < size.width(); ++x) {
                const quint32 noise = random.generate();
                const int values[4] = {(x * 255 / size.width()) ^ int(noise & 7), (y * 255 / size.height()) ^ int(noise >> 3 & 7),
                                       int(noise >> 6 & 255), 255};
                for (int c = 0; c < 4; ++c)
                    for (int b = 0; b < bytes; ++b)
                        *p++ = uchar(values[c]);
            }
            png_write_row(png, reinterpret_cast<png_bytep>(row.data()));
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A picture judged within a bound, then decoded as every reader decodes
// it: the CPU time of each in this thread, the least of runs, in ms. The
// decode is what the budget holds.
struct Cost
{
    double checkMs = 0;
    double decodeMs = 0;
};

Cost cost(const QByteArray &bytes, const QByteArray &format, const QSize &bound, int runs)
{
    Cost least;
    for (int round = 0; round < runs; ++round) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QString refusal;
        qint64 start = BudgetedBytes::threadCpuNs();
        const QByteArray judged = PictureCheck::judge(
            &buffer, format,
            [&bound](const QSize &size) {
                return size.width() > bound.width() || size.height() > bound.height() ? QStringLiteral("too large")
                                                                                      : QString();
            },
            &refusal);
        const double checkMs = (BudgetedBytes::threadCpuNs() - start) / 1e6;
        if (judged.isEmpty())
            qFatal("refused: %s", qPrintable(refusal));
        start = BudgetedBytes::threadCpuNs();
        QImage image;
        if (!JudgedPicture(judged, format).read(&image, &refusal))
            qFatal("not decoded: %s", qPrintable(refusal));
        const double decodeMs = (BudgetedBytes::threadCpuNs() - start) / 1e6;
        if (round == 0 || decodeMs < least.decodeMs)
            least = Cost{checkMs, decodeMs};
    }
    return least;
}

int slowest()
{
    const int runs = 2;
    double most = 0;
    const auto report = [&most, runs](const char *name, const QByteArray &bytes, const QByteArray &format,
                                      const QSize &bound) {
        const Cost took = cost(bytes, format, bound, runs);
        printf("%-70s %10d bytes  check %7.0f ms  decode %7.0f ms CPU\n", name, bytes.size(), took.checkMs,
               took.decodeMs);
        fflush(stdout);
        most = qMax(most, took.decodeMs);
    };

    // Recent screensnaps and stored pictures: PNGs of up to 8192 x 8192.
    const QSize screen(8192, 8192);
    for (const bool interlaced : {false, true}) {
        for (const int depth : {8, 16}) {
            const QByteArray name = QByteArray("recent screensnap or stored picture: 8192 x 8192 PNG, RGBA ")
                + QByteArray::number(depth) + " bits" + (interlaced ? ", interlaced" : "");
            report(name.constData(), pngWritten(screen, depth, interlaced), "png", screen);
        }
    }

    // Portraits: any format of up to the reader's bound.
    const QSize bound = CPictureReader::maxSize();
    const QImage busy = Bench::busyPicture(bound);
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    QImageWriter(&bmpBuffer, "bmp").write(busy);
    QByteArray indices(bound.width() * bound.height(), '\0');
    QRandomGenerator random(3);
    for (char &index : indices)
        index = char(random.bounded(4));
    report("portrait: progressive JPEG, busy, at the bound", CraftedJpeg::written(busy, true), "jpeg", bound);
    report("portrait: progressive JPEG, blank, at the bound, most scans allowed",
           CraftedJpeg::progressive(bound, JpegScans::MaxScans), "jpeg", bound);
    report("portrait: PNG at the bound, RGBA 16 bits, interlaced", pngWritten(bound, 16, true), "png", bound);
    report("portrait: GIF at the bound, noise", CraftedGif::encoded(bound, QRect(QPoint(), bound), indices), "gif",
           bound);
    report("portrait: BMP at the bound, 32 bits", bmp, "bmp", bound);

    const double budget = PictureCheck::decodeBudgetMs();
    printf("slowest decode %.0f ms CPU; decode budget %.0f ms, %.1f times the slowest\n", most, budget,
           budget / most);
    return budget >= 3 * most ? 0 : 1;
}

int corpus(const QString &folder, int passes)
{
    QVector<QByteArray> pictures;
    QMap<QByteArray, int> formats;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray format = QImageReader::imageFormat(&buffer);
        if (!CPictureReader::formats().contains(format))
            continue;
        pictures.append(bytes);
        ++formats[format];
    }
    // Only what the bare decoder reads counts, for both.
    QVector<QByteArray> read;
    int refused = 0;
    for (const QByteArray &bytes : pictures) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        if (QImageReader(&buffer).read().isNull())
            continue;
        read.append(bytes);
        QString refusal;
        if (CPictureReader::read(bytes, &refusal).isNull()) {
            ++refused;
            printf("  refused: %s\n", qPrintable(refusal));
        }
    }
    double mine = 0, theirs = 0;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer timer;
        double a = 0, b = 0;
        for (const QByteArray &bytes : read) {
            Bench::inTurns(
                pass,
                [&] {
                    timer.restart();
                    QString refusal;
                    CPictureReader::read(bytes, &refusal);
                    a += ms(timer);
                },
                [&] {
                    timer.restart();
                    QByteArray copy = bytes;
                    QBuffer buffer(&copy);
                    buffer.open(QIODevice::ReadOnly);
                    QImageReader(&buffer).read();
                    b += ms(timer);
                });
        }
        mine = pass == 0 ? a : qMin(mine, a);
        theirs = pass == 0 ? b : qMin(theirs, b);
    }
    // Of ours, the check alone: what the gate adds to the decoder's work.
    double check = 0;
    for (int pass = 0; pass < passes; ++pass) {
        QElapsedTimer timer;
        timer.start();
        for (QByteArray bytes : read) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QString refusal;
            PictureCheck::judge(&buffer, QImageReader::imageFormat(&buffer), [](const QSize &) { return QString(); },
                                &refusal);
        }
        check = pass == 0 ? ms(timer) : qMin(check, ms(timer));
    }
    printf("%d pictures (", read.size());
    for (auto f = formats.cbegin(); f != formats.cend(); ++f)
        printf("%s%s %d", f == formats.cbegin() ? "" : ", ", f.key().constData(), f.value());
    printf(" found), %d refused by the portrait reader\n", refused);
    printf("portrait reader %.0f ms (the check alone %.0f ms), bare decoder %.0f ms, ratio %.2f (least of %d passes)\n",
           mine, check, theirs, mine / theirs, passes);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(Bench::quiet);
    if (argc > 1 && qstrcmp(argv[1], "--slowest") == 0)
        return slowest();
    if (argc > 2 && qstrcmp(argv[1], "--corpus") == 0)
        return corpus(QString::fromLocal8Bit(argv[2]), argc > 3 ? qMax(1, atoi(argv[3])) : 3);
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
    // A frame hidden behind an extension whose first block is empty, as
    // the decoder reads it: 1 x 1 of 1 or 4 MiB of long codes, or 16000 x
    // 16000 on a screen of 0 x 0.
    for (const quint8 label : {quint8(0xf9), quint8(0xff)}) {
        const QString extension = QLatin1String(label == 0xf9 ? "graphic-control" : "application");
        for (const int mib : {1, 4})
            everyReader(qPrintable(QStringLiteral("GIF whose %1 extension's first block is empty, hiding a 1 x 1 frame of %2 MiB of codes")
                                       .arg(extension)
                                       .arg(mib)),
                        CraftedGif::twoWays(label, QSize(1, 1), QRect(0, 0, 1, 1),
                                            CraftedGif::longCodeData(mib * 1024 * 1024 - 1024, 200)),
                        "gif", runs);
        everyReader(qPrintable(QStringLiteral("GIF whose %1 extension's first block is empty, hiding a 16000 x 16000 frame")
                                   .arg(extension)),
                    CraftedGif::twoWays(label, QSize(0, 0), QRect(0, 0, 16000, 16000),
                                        CraftedGif::codes(QByteArray(8, '\0'), 2)),
                    "gif", runs);
    }
    return 0;
}
