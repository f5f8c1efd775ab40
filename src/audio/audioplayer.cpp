#include "audioplayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLibrary>

namespace ZirkoMultimedia {

namespace {
const char ModuleName[] = "zirko-team-sound.so";

using Factory = QObject *(*)(QObject *);

// The sound module's file, found from the program's own folder: beside the
// program, where it ships. A program run from somewhere inside a build tree
// (a test in its area's folder) finds the one at the top of that tree, the
// nearest folder above holding the CMake cache. No path is compiled in: a
// build in another folder finds its own module.
QString soundModule()
{
    QDir dir(QCoreApplication::applicationDirPath());
    const QString beside = dir.filePath(QLatin1String(ModuleName));
    if (QFile::exists(beside))
        return beside;
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.filePath(QLatin1String(ModuleName));
    } while (dir.cdUp());
    return beside;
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
