#ifndef CONFIGV2_P_H
#define CONFIGV2_P_H

#include "core/configv2.h"

#include <QEvent>
#include <QAtomicInteger>
#include <QMutex>
#include <QSettings>

// A settings object that is flushed only when the store says so, under its
// mutex: the toolkit's own delayed flush would run in the object's thread
// without that lock.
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

class ConfigV2Private
{
public:
    // One of the two files the user owns.
    struct Layer
    {
        QScopedPointer<CStoreFile> file;
        ConfigV2::Values cache;
        bool cacheValid = false;
        bool writable = true;   // false when the file could not be read
        bool mask = false;      // values are secrets: masked in traces
        bool held = false;      // changed while a batch is open, not written yet
        bool refused = false;   // a batch's change could not go to the file
    };

    void openLayer(Layer &layer, const QString &fileName, bool mask);
    const ConfigV2::Values &values(Layer &layer);
    void writeLayer(Layer &layer, const ConfigV2::Values &tree, const QSet<QString> &written);
    // Writes the layer's changes to its file; false when that failed.
    bool syncLayer(Layer &layer);

    QMutex mutex;
    QAtomicInteger<quint64> revision;
    QString folder;
    Layer user;
    Layer passwords;
    ConfigV2::Values defaults;
    int batches = 0;
};

#endif // CONFIGV2_P_H
