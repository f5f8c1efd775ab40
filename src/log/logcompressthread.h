#ifndef LOGCOMPRESSTHREAD_H
#define LOGCOMPRESSTHREAD_H

#include <QAtomicInt>
#include <QThread>

// Runs one LogFileCompressor on a worker thread. Without an output file name
// the archive goes to the log folder under archiveFileName(). Users wait for
// finished() and then look for the archive file.
class LogCompressThread : public QThread
{
    Q_OBJECT
public:
    explicit LogCompressThread(QObject *parent = nullptr);

    void setOutputFileName(const QString &fileName);
    QString outputFileName() const;
    static QString archiveFileName();
    // After finished(): whether the archiver of the last run ended by itself
    // with exit code 0 (a killed, failed or missing one did not).
    bool archiverSucceeded() const;

public slots:
    // Kills the archiver, or keeps it from starting when run() has not got
    // that far: a stop is never lost once start() has returned.
    void stop();

signals:
    void killRequest();
    void outputAvailable(const QString &text);

protected:
    void run() override;

private:
    QString mOutputFileName;
    QAtomicInt mSucceeded;
};

#endif // LOGCOMPRESSTHREAD_H
