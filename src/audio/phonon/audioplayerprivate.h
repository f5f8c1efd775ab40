#ifndef AUDIOPLAYERPRIVATE_H
#define AUDIOPLAYERPRIVATE_H

#include <QObject>
#include <QPointer>

#include <phonon/phononnamespace.h>

namespace Phonon {
class MediaObject;
}

namespace ZirkoMultimedia {

// The Phonon side of the audio player, in the sound module: Phonon and the
// sound libraries behind it load with the first sound, not with the program.
class AudioPlayerPrivate : public QObject
{
    Q_OBJECT
public:
    explicit AudioPlayerPrivate(QObject *player);
    ~AudioPlayerPrivate() override;

public slots:
    void play(const QString &fileName);

private slots:
    void _q_error(Phonon::State newState, Phonon::State oldState);

private:
    // A child while the player lives, so that the player's tree shows the
    // sound it plays. When the player goes it is let go: a sound still
    // playing plays to its end and then deletes its media object.
    QPointer<Phonon::MediaObject> mediaObject;
};

} // namespace ZirkoMultimedia

#endif // AUDIOPLAYERPRIVATE_H
