#include "audioplayerprivate.h"

#include <QDebug>
#include <QUrl>

#include <phonon/mediaobject.h>
#include <phonon/mediasource.h>

namespace ZirkoMultimedia {

AudioPlayerPrivate::AudioPlayerPrivate(QObject *player)
    : QObject(player)
{
}

void AudioPlayerPrivate::play(const QString &fileName)
{
    if (!mediaObject) {
        mediaObject = Phonon::createPlayer(Phonon::MusicCategory, Phonon::MediaSource());
        connect(mediaObject.data(), &Phonon::MediaObject::stateChanged, this, &AudioPlayerPrivate::_q_error);
        connect(mediaObject.data(), &Phonon::MediaObject::finished, mediaObject.data(), &QObject::deleteLater);
    } else {
        qDebug() << "Player: media object already initialized";
    }
    // As a URL, so that "#" or "%" in a name stays part of the path.
    mediaObject->setCurrentSource(Phonon::MediaSource(QUrl::fromLocalFile(fileName)));
    mediaObject->play();
}

void AudioPlayerPrivate::_q_error(Phonon::State newState, Phonon::State oldState)
{
    Q_UNUSED(oldState)
    if (newState == Phonon::ErrorState && mediaObject)
        qDebug() << "Player error: " << mediaObject->errorString();
}

} // namespace ZirkoMultimedia

// The module's one entry: the player's private part, a child of player.
extern "C" Q_DECL_EXPORT QObject *zirkoCreateAudioPlayerPrivate(QObject *player)
{
    return new ZirkoMultimedia::AudioPlayerPrivate(player);
}
