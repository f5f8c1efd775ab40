#include "clogger.h"

#include "core/cbiasedtime.h"
#include "core/csettingsv2ro.h"
#include "core/czirko.h"
#include "core/localclock.h"
#include "core/trace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRecursiveMutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const qint64 DefaultMaxFileSize = 4194304;
const qint64 SmallestMaxFileSize = 1048576;

// Set while this thread is inside the handler: a message raised from there
// (a toolkit warning, say) must not wait for the write lock it already holds.
thread_local bool tInHandler = false;

QByteArray name(const char *signature)
{
    return Trace::functionName(signature).toLocal8Bit();
}

qint64 fileSize(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

bool fileExists(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// Logs hold traces of everything the user did: only the user may read them.
int openForAppend(const QByteArray &path)
{
    return ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

// A line as the log file holds it: the local time and the process id first.
QByteArray stampedLine(const QString &message)
{
    const QString text = LocalClock::now().toString(QStringLiteral("[d.M.yy hh:mm:ss.zzz|"))
                         + QStringLiteral("%1] ").arg(::getpid()) + message + QLatin1Char('\n');
    return text.toLocal8Bit();
}

// The start-up lines that wait for the log (holdEarlyMessages). Recursive: a
// message raised while a held line is handled must not wait for this lock.
struct HeldLine
{
    QtMsgType type;
    QString message;
    QByteArray stamped;
};
QRecursiveMutex holdLock;
bool holding = false;
QList<HeldLine> heldLines;
QtMessageHandler toolkitHandler = nullptr;

bool reachesTheTerminalAtOnce(QtMsgType type)
{
    return type != QtDebugMsg && type != QtInfoMsg;
}

void holdingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&holdLock);
        if (holding) {
            heldLines.append(HeldLine{type, message, stampedLine(message)});
            if (reachesTheTerminalAtOnce(type))
                toolkitHandler(type, context, message);
            return;
        }
    }
    // The hold ended while this line was on its way.
    if (CLogger::instance()->type() == 0)
        CLogger::writeToLogFile(type, context, message);
    else
        toolkitHandler(type, context, message);
}

} // namespace

CLogger::CLogger()
    : QObject(nullptr)
{
}

CLogger *CLogger::instance()
{
    static CLogger *logger = new CLogger;
    return logger;
}

QString CLogger::defaultLogFileName()
{
    return QStringLiteral("zazevozar.log");
}

void CLogger::holdEarlyMessages()
{
    QMutexLocker locker(&holdLock);
    if (holding)
        return;
    holding = true;
    toolkitHandler = qInstallMessageHandler(holdingHandler);
}

void CLogger::releaseEarlyMessages()
{
    // Under the hold's lock: a line of another thread waits until the held
    // ones are out, so the log keeps the order in which lines were made.
    QMutexLocker locker(&holdLock);
    if (!holding)
        return;
    holding = false;
    const QList<HeldLine> held = std::move(heldLines);
    heldLines.clear();
    for (const HeldLine &line : held) {
        if (mType == 0)
            writeLine(line.stamped);
        else if (!reachesTheTerminalAtOnce(line.type))
            toolkitHandler(line.type, QMessageLogContext(), line.message);
    }
    installMsgHanlder();
}

void CLogger::writeToLogFile(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const QByteArray line = stampedLine(message);
    if (tInHandler) {
        ::fputs(line.constData(), stderr);
        return;
    }
    tInHandler = true;
    instance()->writeLine(line);
    tInHandler = false;
}

void CLogger::writeLine(const QByteArray &line)
{
    QByteArray path;
    qint64 limit;
    qint64 size = -1;
    {
        QMutexLocker locker(&mWriteLock);
        path = livePathLocked().toLocal8Bit();
        limit = mMaxFileSize;
        if (mFd >= 0 && path != mOpenPath)
            closeLiveLocked();
        if (mFd < 0) {
            const QString folder = QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
            if (!QFileInfo(folder).isDir())
                QDir().mkpath(folder);
            mFd = openForAppend(path);
            mOpenPath = path;
        }
        if (mFd < 0) {
            ::fprintf(stderr, "%s: Can't open file %s for writing\n", name(Q_FUNC_INFO).constData(),
                      path.constData());
            return;
        }
        // One write per line: nothing waits in a buffer if the process dies.
        qint64 done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(mFd, line.constData() + done, size_t(line.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        // The open file tells its size (other writers, such as the grabbed
        // standard streams, included) and whether it was removed meanwhile.
        struct stat st;
        if (::fstat(mFd, &st) == 0) {
            if (st.st_nlink == 0)
                closeLiveLocked();
            else
                size = st.st_size;
        }
    }

    if (size < limit)
        return;
    // One rotation at a time; a thread that finds one running leaves it be,
    // and the size is looked at again so a file is never rotated twice.
    if (!mRotationLock.tryLock())
        return;
    if (fileSize(path) >= limit)
        renameFiles();
    mRotationLock.unlock();
}

void CLogger::closeLiveLocked()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mOpenPath.clear();
}

void CLogger::installMsgHanlder()
{
    // The held start-up lines go first; their release installs the handler.
    {
        QMutexLocker locker(&holdLock);
        if (holding)
            return;
    }
    if (mType == 1)
        qInstallMessageHandler(nullptr);
    else
        qInstallMessageHandler(&CLogger::writeToLogFile);
}

void CLogger::setType(int type)
{
    if (type == mType)
        return;
    mType = type;
    installMsgHanlder();
}

int CLogger::type() const
{
    return mType;
}

void CLogger::readSettings()
{
    readSettings(QString());
}

void CLogger::readSettings(const QString &logFilePath)
{
    {
        QMutexLocker locker(&mSettingsLock);
        CSettingsV2RO settings;
        const QString path = logFilePath.isEmpty() ? this->logFilePath() : logFilePath;
        settings.beginGroup(QStringLiteral("Advanced"));
        settings.beginGroup(QStringLiteral("General"));
        if (settings.value(QStringLiteral("loggingOn")).toBool()) {
            setType(0);
            const int maxIndex = settings.value(QStringLiteral("maxLogFileIndex")).toInt();
            {
                QMutexLocker writeLocker(&mWriteLock);
                mMaxLogFileIndex = maxIndex;
            }
            setLogFilePath(path);
        }
        settings.endGroup();
        settings.endGroup();
    }
    releaseEarlyMessages();
    updateSizes(true);
}

void CLogger::updateSizes(bool)
{
    CSettingsV2RO settings;
    settings.beginGroup(QStringLiteral("Zirko"));
    const qint64 rotation = settings.value(QStringLiteral("rotationLogFileSize")).toLongLong();
    settings.endGroup();

    settings.beginGroup(QStringLiteral("Advanced"));
    settings.beginGroup(QStringLiteral("General"));
    qint64 limit = DefaultMaxFileSize;
    if (settings.value(QStringLiteral("limitSizeOfLog")).toBool()) {
        limit = settings.value(QStringLiteral("logFileMaxSize")).toLongLong();
        if (limit < SmallestMaxFileSize)
            limit = SmallestMaxFileSize;
    }
    settings.endGroup();
    settings.endGroup();

    {
        QMutexLocker locker(&mWriteLock);
        mRotationLogFileSize = rotation;
        mMaxFileSize = limit;
    }
    qDebug() << Z_FUNC << ": at [1] mRotationLogFileSize=" << rotation << " mMaxFileSize=" << limit;
}

void CLogger::grabStdStreams()
{
    const QByteArray fn = name(Q_FUNC_INFO);
    if (mType != 0) {
        ::fprintf(stderr, "%s: logging is off\n", fn.constData());
        return;
    }
    const bool in = grabFd(0);
    const bool err = grabFd(2);
    const bool out = grabFd(1);
    // Ends with a line feed so that the next log line starts a line of its own.
    ::fprintf(stderr, "%s: try to grab streams :grab STDOUT: %d grab STDERR: %d %s gtab STDIN :%d\n",
              fn.constData(), int(out), int(err), fn.constData(), int(in));
}

bool CLogger::grabFd(int fd)
{
    const QByteArray fn = name(Q_FUNC_INFO);
    const QString path = logFilePath();
    // The log folder may not exist yet on a first start: the writer would
    // make it for its first line, so make it here too.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    const QByteArray local = path.toLocal8Bit();
    const int newFd = openForAppend(local);
    if (newFd < 0) {
        ::fprintf(stderr, "%s: Can't open file %s for writing\n", fn.constData(), local.constData());
        return false;
    }
    // Into the log itself: standard error may still be the terminal, which
    // shows only warnings and errors.
    const QByteArray line = fn + ": try to grab streams\n";
    ssize_t written = ::write(newFd, line.constData(), size_t(line.size()));
    (void)written;
    return ::dup2(newFd, fd) != -1;
}

void CLogger::renameFiles()
{
    QString location, fileName, live;
    int maxIndex;
    {
        QMutexLocker locker(&mWriteLock);
        live = livePathLocked();
        location = mLogLocation;
        fileName = mLogFileName.isEmpty() ? defaultLogFileName() : mLogFileName;
        maxIndex = mMaxLogFileIndex;
    }
    if (!QFileInfo(location).isDir()) {
        ::fprintf(stderr, "%s: cache location doesn't exist\n", name(Q_FUNC_INFO).constData());
        return;
    }
    const QString pattern = QStringLiteral("*.%1").arg(QFileInfo(fileName).suffix());
    if (QDir(location).entryList({pattern}, QDir::Files, QDir::Unsorted).isEmpty())
        return;

    QFile::remove(rotatedFileName(maxIndex));
    for (int i = maxIndex - 1; i >= 0; --i) {
        const QString from = rotatedFileName(i);
        if (QFileInfo::exists(from))
            QFile::rename(from, rotatedFileName(i + 1));
    }
    QMutexLocker locker(&mWriteLock);
    QFile::rename(live, rotatedFileNameLocked(0));
    // Lines from now on start a new live file.
    closeLiveLocked();
}

void CLogger::setLogLocation(const QString &location)
{
    QMutexLocker locker(&mSettingsLock);
    QMutexLocker writeLocker(&mWriteLock);
    mLogLocation = location;
}

QString CLogger::logLocation() const
{
    QMutexLocker locker(&mWriteLock);
    return mLogLocation;
}

void CLogger::setLogFilePath(const QString &path)
{
    const QFileInfo info(path);
    QMutexLocker locker(&mWriteLock);
    mLogLocation = info.absolutePath();
    mLogFileName = info.fileName();
}

void CLogger::setLogFileName(const QString &name)
{
    {
        QMutexLocker locker(&mWriteLock);
        mLogFileName = name;
    }
    if (name.isEmpty()) {
        mType = 1;
        installMsgHanlder();
    }
}

QString CLogger::logFileName() const
{
    QMutexLocker locker(&mWriteLock);
    return mLogFileName.isEmpty() ? defaultLogFileName() : mLogFileName;
}

QString CLogger::logFilePath()
{
    QMutexLocker locker(&mWriteLock);
    return livePathLocked();
}

QString CLogger::livePathLocked()
{
    if (mLogLocation.isEmpty())
        mLogLocation = CZirko::location(CZirko::LogLocation);
    return mLogLocation + QDir::separator() + (mLogFileName.isEmpty() ? defaultLogFileName() : mLogFileName);
}

QString CLogger::rotatedFileName(int index) const
{
    QMutexLocker locker(&mWriteLock);
    return rotatedFileNameLocked(index);
}

QString CLogger::rotatedFileNameLocked(int index) const
{
    QString location = mLogLocation.isEmpty() ? CZirko::location(CZirko::LogLocation) : mLogLocation;
    if (!location.endsWith(QDir::separator()))
        location += QDir::separator();
    const QFileInfo info(mLogFileName.isEmpty() ? defaultLogFileName() : mLogFileName);
    return location + info.baseName() + QLatin1Char('.') + QString::number(index) + QLatin1Char('.')
           + info.suffix();
}

QStringList CLogger::logFileNames() const
{
    QMutexLocker locker(&mWriteLock);
    QStringList names;
    for (int i = mMaxLogFileIndex; i >= 0; --i)
        names << rotatedFileNameLocked(i);
    return names;
}

QString CLogger::renameForArchive()
{
    // The clock traces on first use, so it is read before the lock.
    const qint64 seconds = CBiasedTime::currentDateTime().toSecsSinceEpoch();

    QMutexLocker locker(&mWriteLock);
    closeLiveLocked();

    const QFileInfo live(livePathLocked());
    // Two packs within one second must not overwrite the log moved aside by
    // the first: the next free second is taken.
    QString archive;
    for (qint64 s = seconds;; ++s) {
        archive = live.absolutePath() + QDir::separator() + QString::number(s) + QLatin1Char('_') + live.fileName();
        if (!fileExists(archive.toLocal8Bit()))
            break;
    }
    ::rename(live.absoluteFilePath().toLocal8Bit().constData(), archive.toLocal8Bit().constData());
    return archive;
}

qint64 CLogger::maxFileSize() const
{
    QMutexLocker locker(&mWriteLock);
    return mMaxFileSize;
}

void CLogger::setMaxFileSize(qint64 size)
{
    QMutexLocker locker(&mWriteLock);
    mMaxFileSize = size;
}

void CLogger::aboutToExit()
{
}
