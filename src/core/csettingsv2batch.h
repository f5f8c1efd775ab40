#ifndef CSETTINGSV2BATCH_H
#define CSETTINGSV2BATCH_H

#include <QStringList>

// Holds back the file writes of the settings views that end while it lives,
// on any thread: their changes reach the store as always (views made later
// read them), and each changed file is written once, when the batch is
// committed or ends. The preferences dialog stores all its pages in one write
// this way and learns whether the write worked. Batches may nest; the
// outermost one writes.
class CSettingsV2Batch
{
public:
    CSettingsV2Batch();
    // Commits unless commit() was called.
    ~CSettingsV2Batch();

    // Writes the held changes and ends the batch; returns the files that
    // could not be written (empty when all were). A change that could not be
    // written stays in the store and goes to the file with its next write.
    QStringList commit();

private:
    bool mOpen = true;

    Q_DISABLE_COPY(CSettingsV2Batch)
};

#endif // CSETTINGSV2BATCH_H
