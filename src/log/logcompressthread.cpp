#include "logcompressthread.h"

#include "core/cbiasedtime.h"
#include "core/clogger.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"
#include "log/logfilecompressor.h"

#include <QDir>
#include <QFileInfo>

LogCompressThread::LogCompressThread(QObject *parent)
    : QThread(parent)
{
}

void LogCompressThread::setOutputFileName(const QString &fileName)
{
    if (isRunning()) {
        qWarning() << Z_FUNC << ": can't set output file name, thread is running";
        return;
    }
    mOutputFileName = fileName;
}

QString LogCompressThread::outputFileName() const
{
    return mOutputFileName;
}

QString LogCompressThread::archiveFileName()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Native"));
    const QString format = settings.value(QStringLiteral("archiveDateTimeFormat")).toString();
    const QString flags = settings.value(QStringLiteral("archiveCommandFlags")).toString();
    settings.endGroup();
    if (flags.isEmpty())
        return QString();

    const QString placeholder = QStringLiteral("{fileName}");
    QString piece;
    const QStringList pieces = flags.split(QLatin1Char(' '));
    for (const QString &candidate : pieces) {
        if (candidate.contains(placeholder))
            piece = candidate;
    }
    if (piece.isEmpty())
        return QString();
    return piece.replace(placeholder,
                         QStringLiteral("ZirkoAppLogs_") + CBiasedTime::currentDateTime().toString(format));
}

bool LogCompressThread::archiverSucceeded() const
{
    return mSucceeded.loadAcquire() != 0;
}

void LogCompressThread::stop()
{
    // The flag first: a kill request sent before run() listens reaches
    // nobody, and run() then finds the flag.
    requestInterruption();
    emit killRequest();
}

void LogCompressThread::run()
{
    LogFileCompressor compressor;
    connect(this, &LogCompressThread::killRequest, &compressor, &LogFileCompressor::kill);
    connect(&compressor, &LogFileCompressor::outputAvailable, this, &LogCompressThread::outputAvailable);
    mSucceeded = 0;
    if (isInterruptionRequested()) {
        qDebug() << Z_FUNC << ": stopped before the archiver started";
        return;
    }

    if (mOutputFileName.isEmpty()) {
        // The log folder is known once the live log's path has been worked out.
        const QString folder = QFileInfo(CLogger::instance()->logFilePath()).absolutePath();
        mOutputFileName = folder + QDir::separator() + archiveFileName();
    }
    compressor.setOutputFileName(mOutputFileName);
    compressor.compressFile();
    mSucceeded = compressor.succeeded() ? 1 : 0;
}
