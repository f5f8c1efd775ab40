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

public slots:
    void play(const QString &fileName);

private slots:
    void _q_error(Phonon::State newState, Phonon::State oldState);

private:
    // Not a child of the player: a sound still playing when the player goes
    // plays to its end and then deletes its media object.
    QPointer<Phonon::MediaObject> mediaObject;
};

} // namespace ZirkoMultimedia

#endif // AUDIOPLAYERPRIVATE_H
