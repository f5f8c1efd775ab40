#ifndef AUDIOPLAYER_P_H
#define AUDIOPLAYER_P_H

#include <QPointer>

#include <phonon/mediaobject.h>

namespace ZirkoMultimedia {

class AudioPlayer;

class AudioPlayerPrivate
{
    Q_DECLARE_PUBLIC(AudioPlayer)
public:
    explicit AudioPlayerPrivate(AudioPlayer *q)
        : q_ptr(q)
    {
    }

    void _q_error(Phonon::State newState, Phonon::State oldState);

    AudioPlayer *q_ptr;
    // Not a child of the player: a sound still playing when the player goes
    // plays to its end and then deletes its media object.
    QPointer<Phonon::MediaObject> mediaObject;
};

} // namespace ZirkoMultimedia

#endif // AUDIOPLAYER_P_H
