#include "cresourcemanager.h"

#include "core/czirko.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

void CResourceManager::installSounds()
{
    const QString soundName = QStringLiteral("IncomingMessage.wav");
    const QString folder = CZirko::location(CZirko::ServiceLocation) + QStringLiteral("/sounds");
    if (!QDir().mkpath(folder)) {
        qDebug() << "CResourceManager: can't create sounds dir";
        return;
    }
    const QString target = folder + QLatin1Char('/') + soundName;
    if (QFile::exists(target))
        return;

    QFile input(QStringLiteral(":/resources/sounds/") + soundName);
    if (!input.open(QIODevice::ReadOnly)) {
        qDebug() << "CResourceManager: can't open input file";
        return;
    }
    // Written whole or not at all, so a half-copied sound never counts as installed.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly) || output.write(input.readAll()) < 0 || !output.commit())
        qDebug() << "CResourceManager: can't open output file";
}
