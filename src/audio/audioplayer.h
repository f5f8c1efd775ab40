#ifndef AUDIOPLAYER_H
#define AUDIOPLAYER_H

#include <QObject>
#include <QPointer>

namespace ZirkoMultimedia {

// Plays sound files through Phonon without waiting for them. One media
// object serves a sound at a time: it deletes itself when the sound has
// finished, and a play that comes while one is still playing switches it to
// the new file. Phonon lives in the sound module beside the program, loaded
// on the first sound: the program starts without the sound libraries.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

    // The sound module to load instead of the one beside the program: test
    // programs are built away from it and hand over the one of their build.
    // Takes effect only before the first sound, which loads the module.
    static void setModuleFile(const QString &file);

public slots:
    // A file that does not exist is ignored.
    void play(const QString &fileName);

private:
    // The Phonon side, made on the first play; a child of the player.
    QPointer<QObject> d_ptr;
};

} // namespace ZirkoMultimedia

#endif // AUDIOPLAYER_H
