#ifndef CLOGGER_H
#define CLOGGER_H

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdio>

// The process-wide sink of trace lines. With type 0 its message handler
// appends every message, behind "[d.M.yy hh:mm:ss.zzz|pid] ", to the live log
// (zazevozar.log in the log folder, or the "--log" file); with type 1 the
// toolkit's own handler writes to standard error. The live file is rotated
// into numbered files when it reaches the size limit, and moved aside under a
// time-stamped name for the log archiver. The handler runs on any thread and
// never makes a settings view (the settings store traces under its lock).
class CLogger : public QObject
{
    Q_OBJECT
public:
    static CLogger *instance();
    static void writeToLogFile(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static QString defaultLogFileName();
    // From now until readSettings() has found where the log goes, only
    // warnings and worse reach standard error at once: every line waits,
    // stamped when it was made, and then goes to the log (to standard error
    // when logging is off). Start-up calls it first thing.
    static void holdEarlyMessages();

    void setType(int type);
    int type() const;

    void updateSizes(bool unused = true);
    void grabStdStreams();
    bool grabFd(int fd);
    void renameFiles();

    void setLogLocation(const QString &location);
    QString logLocation() const;
    void setLogFilePath(const QString &path);
    void setLogFileName(const QString &name);
    QString logFileName() const;
    QString logFilePath();
    QString rotatedFileName(int index) const;
    QStringList logFileNames() const;
    QString renameForArchive();
    qint64 maxFileSize() const;
    // Size limit override for tests; settings reads replace it.
    void setMaxFileSize(qint64 size);

public slots:
    void installMsgHanlder();
    void readSettings(const QString &logFilePath);
    void readSettings();
    void aboutToExit();

private:
    CLogger();
    void writeLine(const QByteArray &line);
    // Ends holdEarlyMessages(): the waiting lines go where the type says,
    // then the type's handler takes over.
    void releaseEarlyMessages();
    // Drops the open live file; the next line opens the live path afresh.
    void closeLiveLocked();
    QString livePathLocked();
    QString rotatedFileNameLocked(int index) const;

    int mType = 1;
    QString mLogFileName;
    QString mLogLocation;
    qint64 mMaxFileSize = 4194304;
    qint64 mRotationLogFileSize = 0;
    int mMaxLogFileIndex = 2;
    // The live file stays open between lines; mOpenPath is the path it was
    // opened under.
    int mFd = -1;
    QByteArray mOpenPath;

    // Guards the file and the names the writer reads; nothing that traces
    // runs while it is held.
    mutable QMutex mWriteLock;
    QMutex mSettingsLock;
    QMutex mRotationLock;
};

#endif // CLOGGER_H
