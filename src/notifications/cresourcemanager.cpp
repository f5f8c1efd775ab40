#include "cresourcemanager.h"

#include "core/czirko.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const QStringList CResourceManager::soundNames{QStringLiteral("IncomingMessage.wav")};

void CResourceManager::installSounds()
{
    installSound(soundNames.first());
}

QString CResourceManager::soundPath(const QString &name)
{
    return CZirko::location(CZirko::ServiceLocation) + QDir::separator() + QStringLiteral("sounds")
        + QDir::separator() + name;
}

void CResourceManager::installSound(const QString &name)
{
    const QString target = soundPath(name);
    if (QFile::exists(target))
        return;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        qDebug() << "CResourceManager: can't create sounds dir";
        return;
    }
    QFile input(QStringLiteral(":/resources/sounds/") + name);
    if (!input.open(QIODevice::ReadOnly)) {
        qDebug() << "CResourceManager: can't open input file";
        return;
    }
    // Written whole or not at all, so a half-copied sound never counts as installed.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly) || output.write(input.readAll()) < 0 || !output.commit())
        qDebug() << "CResourceManager: can't open output file";
}
