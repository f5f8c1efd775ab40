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

// The module a test program was handed; empty in the program.
QString &handedModule()
{
    static QString file;
    return file;
}

// The sound module's file: beside the program, where it ships, and nowhere
// else. A folder above the program may be writable by others (a build tree
// in a shared folder): a module planted there must not be loaded.
QString soundModule()
{
    if (!handedModule().isEmpty())
        return handedModule();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(ModuleName));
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

void AudioPlayer::setModuleFile(const QString &file)
{
    handedModule() = file;
}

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
