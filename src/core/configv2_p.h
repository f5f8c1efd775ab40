#ifndef CONFIGV2_P_H
#define CONFIGV2_P_H

#include "core/configv2.h"

#include <QEvent>
#include <QAtomicInteger>
#include <QMutex>
#include <QSettings>
#include <QVector>

// A settings object that is flushed only when the store says so, under its
// write lock: the toolkit's own delayed flush would run in the object's
// thread without that lock.
class CStoreFile : public QSettings
{
public:
    CStoreFile(const QString &fileName)
        : QSettings(fileName, QSettings::IniFormat)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            return true;
        return QSettings::event(event);
    }
};

// Readers copy the values in memory under `mutex`, which guards nothing
// else; the files are written under `writeMutex`, taken before `mutex` and
// never while holding it, so no reader waits for the disk.
class ConfigV2Private
{
public:
    // One of the two files the user owns.
    struct Layer
    {
        QString fileName;
        bool writable = true;   // false when the file could not be read; set once
        bool mask = false;      // values are secrets: masked in traces

        // Under mutex.
        ConfigV2::Values values; // what views read; what the file is to hold
        quint64 changed = 0;     // the store's revision when values last changed
        bool held = false;       // changed while a batch is open, not written yet
        bool refused = false;    // a batch's change could not go to the file
        bool behind = false;     // the last write failed: the next write-back retries

        // Under writeMutex.
        QScopedPointer<CStoreFile> file;
        ConfigV2::Values given;  // the values handed to file
        quint64 written = 0;     // the revision that reached the file
    };

    // A line of the write-back's trace, written after mutex is released.
    struct Note
    {
        enum Kind { Set, Removed, DefaultCopy, NotSaved };
        Kind kind;
        QString key;
        QVariant value;
        bool secret;
    };

    void openLayer(Layer &layer, const QString &fileName, bool mask);
    // Under mutex: applies a view's written keys to the values in memory;
    // true when that changed them.
    bool change(Layer &layer, const ConfigV2::Values &tree, const QSet<QString> &written,
                QVector<Note> *notes);
    // Writes the layer's values as they are now, unless a write of this
    // revision or a later one already reached the file; false when it failed.
    bool write(Layer &layer, quint64 revision);
    bool syncFile(Layer &layer);
    static void trace(const QVector<Note> &notes);

    QMutex mutex;
    QMutex writeMutex;
    QAtomicInteger<quint64> revision;
    QString folder;
    Layer user;
    Layer passwords;
    ConfigV2::Values defaults;
    int batches = 0; // under mutex
};

#endif // CONFIGV2_P_H
