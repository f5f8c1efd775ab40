#include "audioplayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLibrary>

namespace ZirkoMultimedia {

namespace {
const char ModuleName[] = "zirko-team-sound.so";

using Factory = QObject *(*)(QObject *);

// The sound module's file: beside the program, else where it was built.
QString soundModule()
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ModuleName);
    return QFile::exists(beside) ? beside : QStringLiteral(ZIRKO_SOUND_MODULE);
}

// Loaded once and kept: media objects still playing use its code.
Factory privateFactory()
{
    static const Factory factory = [] {
        QLibrary module(soundModule());
        const auto made = reinterpret_cast<Factory>(module.resolve("zirkoCreateAudioPlayerPrivate"));
        if (!made)
            qWarning() << "Player error: " << module.errorString();
        return made;
    }();
    return factory;
}
} // namespace

AudioPlayer::AudioPlayer(QObject *parent)
    : QObject(parent)
{
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::play(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return;
    if (!d_ptr) {
        const Factory factory = privateFactory();
        if (!factory)
            return;
        d_ptr = factory(this);
    }
    QMetaObject::invokeMethod(d_ptr.data(), "play", Qt::DirectConnection, Q_ARG(QString, fileName));
}

} // namespace ZirkoMultimedia
