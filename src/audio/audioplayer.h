#ifndef AUDIOPLAYER_H
#define AUDIOPLAYER_H

#include <QObject>
#include <QScopedPointer>

namespace ZirkoMultimedia {

class AudioPlayerPrivate;

// Plays sound files through Phonon without waiting for them. One media
// object serves a sound at a time: it deletes itself when the sound has
// finished, and a play that comes while one is still playing switches it to
// the new file.
class AudioPlayer : public QObject
{
    Q_OBJECT
    Q_DECLARE_PRIVATE(AudioPlayer)
public:
    explicit AudioPlayer(QObject *parent = nullptr);
    ~AudioPlayer() override;

public slots:
    // A file that does not exist is ignored.
    void play(const QString &fileName);

private:
    // Phonon's headers stay out of this one: the slot's types matter only
    // to the generated code, compiled with the player's source.
    Q_PRIVATE_SLOT(d_func(), void _q_error(Phonon::State, Phonon::State))
    QScopedPointer<AudioPlayerPrivate> d_ptr;
};

} // namespace ZirkoMultimedia

#endif // AUDIOPLAYER_H
