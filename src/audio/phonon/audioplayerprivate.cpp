#include "audioplayerprivate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUrl>

#include <utility>

#include <phonon/mediaobject.h>
#include <phonon/mediasource.h>

namespace ZirkoMultimedia {

namespace {
// Every media object still alive, of every player: one still playing outlives
// its player.
struct LiveMediaObjects
{
    QList<QPointer<Phonon::MediaObject>> objects;
    bool stopAtEndAdded = false;
};

LiveMediaObjects &live()
{
    static LiveMediaObjects l;
    return l;
}

// As the application object goes, before Phonon's own post routine: that one
// takes a sound still playing apart output first, so that its sink connects
// to the sound server again; with the server gone (the session ending) that
// fails, the player's threads stay, and GStreamer's end waits for them for
// ever. A media object deleted here stops first, its output still in place.
void stopAtEnd()
{
    live().stopAtEndAdded = false;
    const QList<QPointer<Phonon::MediaObject>> objects = std::exchange(live().objects, {});
    for (const QPointer<Phonon::MediaObject> &object : objects)
        delete object.data();
}

void keepUntilEnd(Phonon::MediaObject *object)
{
    LiveMediaObjects &l = live();
    l.objects.removeAll(nullptr);
    l.objects.append(object);
    // Post routines run last added first: added after the media object,
    // whose making added Phonon's, this one runs before it.
    if (!l.stopAtEndAdded) {
        qAddPostRoutine(stopAtEnd);
        l.stopAtEndAdded = true;
    }
}
} // namespace

AudioPlayerPrivate::AudioPlayerPrivate(QObject *player)
    : QObject(player)
{
}

AudioPlayerPrivate::~AudioPlayerPrivate()
{
    if (mediaObject)
        mediaObject->setParent(nullptr);
}

void AudioPlayerPrivate::play(const QString &fileName)
{
    if (!mediaObject) {
        mediaObject = Phonon::createPlayer(Phonon::MusicCategory, Phonon::MediaSource());
        mediaObject->setParent(this);
        keepUntilEnd(mediaObject);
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
