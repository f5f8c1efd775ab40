#include "audioplayer.h"
#include "audioplayer_p.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#include <phonon/mediasource.h>

namespace ZirkoMultimedia {

void AudioPlayerPrivate::_q_error(Phonon::State newState, Phonon::State oldState)
{
    Q_UNUSED(oldState)
    if (newState == Phonon::ErrorState && mediaObject)
        qDebug() << "Player error: " << mediaObject->errorString();
}

AudioPlayer::AudioPlayer(QObject *parent)
    : QObject(parent)
    , d_ptr(new AudioPlayerPrivate(this))
{
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::play(const QString &fileName)
{
    Q_D(AudioPlayer);
    if (!QFile::exists(fileName))
        return;
    if (!d->mediaObject) {
        d->mediaObject = Phonon::createPlayer(Phonon::MusicCategory, Phonon::MediaSource());
        connect(d->mediaObject.data(), SIGNAL(stateChanged(Phonon::State, Phonon::State)), this,
                SLOT(_q_error(Phonon::State, Phonon::State)));
        connect(d->mediaObject.data(), &Phonon::MediaObject::finished, d->mediaObject.data(), &QObject::deleteLater);
    } else {
        qDebug() << "Player: media object already initialized";
    }
    // As a URL, so that "#" or "%" in a name stays part of the path.
    d->mediaObject->setCurrentSource(Phonon::MediaSource(QUrl::fromLocalFile(fileName)));
    d->mediaObject->play();
}

} // namespace ZirkoMultimedia

#include "moc_audioplayer.cpp"
