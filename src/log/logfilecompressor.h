#ifndef LOGFILECOMPRESSOR_H
#define LOGFILECOMPRESSOR_H

#include "core/clinuxcommand.h"

#include <QObject>

class QProcess;

// Packs the log files into one archive with the configured archiver
// (Native/archiveCommand and Native/archiveCommandFlags, "/bin/tar" with
// "-cvjf {fileName}.tar.bz2 {args}" by default). The live log is moved aside
// first; the archiver runs without a shell and compressFile() blocks its
// thread until it ends. Callers judge success by the archive file existing.
class LogFileCompressor : public QObject
{
    Q_OBJECT
public:
    enum MessageStatus { Info = 0, Error = 1 };

    explicit LogFileCompressor(QObject *parent = nullptr);

    // Moves the live log aside, so it is not const in deed.
    CLinuxCommand compressCommand();
    void setOutput(const QString &text, MessageStatus status);
    // Whether the last compressFile() saw the archiver end by itself with
    // exit code 0.
    bool succeeded() const;

public slots:
    void setOutputFileName(const QString &fileName);
    void compressFile();
    void kill();

signals:
    void outputAvailable(const QString &text);

private:
    QString mOutputFileName;
    QProcess *mProcess;
    bool mSucceeded = false;
};

#endif // LOGFILECOMPRESSOR_H
