#include "logfilecompressor.h"

#include "core/clogger.h"
#include "core/csettingsv2ro.h"
#include "core/trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {
const int FirstOutputTimeout = 30000;
const int WaitSlice = 100;

// The waits run in slices with this thread's posted calls delivered between
// them, so that kill() queued from the owner's thread ends a long packing.
bool waitForOutput(QProcess *process, int total)
{
    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning) {
        if (process->waitForReadyRead(WaitSlice))
            return true;
        QCoreApplication::sendPostedEvents(process->parent());
        if (clock.elapsed() >= total)
            break;
    }
    return process->bytesAvailable() > 0;
}

bool waitForEnd(QProcess *process, int total)
{
    QElapsedTimer clock;
    clock.start();
    while (process->state() != QProcess::NotRunning) {
        if (process->waitForFinished(WaitSlice))
            return true;
        QCoreApplication::sendPostedEvents(process->parent());
        if (clock.elapsed() >= total)
            return false;
    }
    return true;
}

// The archiver creates the archive under a user-only umask: the archive
// holds the logs and is never readable by others, not even for a moment,
// whatever name the archiver gives it.
class UserOnlyProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override { ::umask(077); }
};
} // namespace

LogFileCompressor::LogFileCompressor(QObject *parent)
    : QObject(parent)
    , mProcess(new UserOnlyProcess(this))
{
}

void LogFileCompressor::setOutputFileName(const QString &fileName)
{
    mOutputFileName = fileName;
}

CLinuxCommand LogFileCompressor::compressCommand()
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Native"));
    const QString commandText = settings.value(QStringLiteral("archiveCommand")).toString();
    const QString flags = settings.value(QStringLiteral("archiveCommandFlags")).toString();
    settings.endGroup();

    CLogger *logger = CLogger::instance();
    QStringList files{logger->renameForArchive()};
    const QStringList rotated = logger->logFileNames();
    for (const QString &path : rotated) {
        if (QFileInfo::exists(path))
            files << path;
    }

    const QFileInfo output(mOutputFileName);
    const QString target = output.absolutePath() + QDir::separator() + output.baseName();

    // The template is split into words before the placeholders are filled,
    // so a folder or file name with blanks stays one argument, and "{args}"
    // standing alone becomes one argument per log file.
    static const QRegularExpression argsPlaceholder(QStringLiteral("\\{args\\}"),
                                                     QRegularExpression::CaseInsensitiveOption);
    const CLinuxCommand base(commandText);
    QStringList arguments = base.arguments();
    const QStringList pieces = flags.isEmpty() ? QStringList() : flags.split(QLatin1Char(' '));
    for (const QString &piece : pieces) {
        if (piece.compare(QLatin1String("{args}"), Qt::CaseInsensitive) == 0) {
            arguments << files;
            continue;
        }
        QStringList parts = piece.split(argsPlaceholder);
        for (QString &part : parts)
            part.replace(QLatin1String("{fileName}"), target, Qt::CaseInsensitive);
        arguments << parts.join(files.join(QLatin1Char(' ')));
    }

    const CLinuxCommand command(base.program(), arguments);
    qDebug() << Z_FUNC << ": cmdLine " << command.toString();
    return command;
}

bool LogFileCompressor::succeeded() const
{
    return mSucceeded;
}

void LogFileCompressor::compressFile()
{
    mSucceeded = false;
    const CLinuxCommand command = compressCommand();
    int waitTime;
    {
        CSettingsV2RO settings;
        settings.beginGroup(QStringLiteral("Logger"));
        waitTime = settings.value(QStringLiteral("compressProcessWaitTime")).toInt();
        settings.endGroup();
    }

    if (!command.isValid()) {
        qDebug() << "LogFileCompressor: command " << command << "is wrong";
        return;
    }

    mProcess->setProcessChannelMode(QProcess::MergedChannels);
    mProcess->start(command.program(), command.arguments(), QIODevice::ReadWrite);
    setOutput(command.toString(), Info);

    if (!mProcess->waitForStarted(waitTime)) {
        qDebug() << "LogFileCompressor: process doesn't start";
        return;
    }
    if (!waitForOutput(mProcess, FirstOutputTimeout))
        qWarning() << Z_FUNC << ": waitForReadyRead failed, " << mProcess->readAllStandardError();

    if (waitForEnd(mProcess, waitTime)) {
        setOutput(QString::fromUtf8(mProcess->readAllStandardOutput()), Info);
        mSucceeded = mProcess->exitStatus() == QProcess::NormalExit && mProcess->exitCode() == 0;
    } else {
        setOutput(QString::fromUtf8(mProcess->readAllStandardError()), Error);
    }

    qDebug() << Z_FUNC << ": exit code " << mProcess->exitCode();
    qDebug() << Z_FUNC << ": exit status " << mProcess->exitStatus();
    if (mProcess->exitStatus() != QProcess::NormalExit)
        qDebug() << Z_FUNC << ": seems like process is crashed";
}

void LogFileCompressor::kill()
{
    if (mProcess->state() != QProcess::NotRunning)
        mProcess->kill();
    else
        qDebug() << Z_FUNC << ": process is not running";
}

void LogFileCompressor::setOutput(const QString &text, MessageStatus status)
{
    if (status == Info)
        qDebug() << text;
    else if (status == Error)
        qWarning() << text;
    emit outputAvailable(text);
}
