#ifndef CRESOURCEMANAGER_H
#define CRESOURCEMANAGER_H

#include <QString>
#include <QStringList>

// Puts the built-in resources that other programs must read as plain files
// (the incoming-message sound the player opens) into the storage root.
class CResourceManager
{
public:
    // The built-in sounds, under ":/resources/sounds/".
    static const QStringList soundNames;

    // Installs the first of soundNames; called once at start-up.
    static void installSounds();
    // Copies the built-in sound into the "sounds" folder of the storage root
    // unless a file of that name is already there.
    static void installSound(const QString &name);
    // Where the sound of that name is installed.
    static QString soundPath(const QString &name);
};

#endif // CRESOURCEMANAGER_H
