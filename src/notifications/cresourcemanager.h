#ifndef CRESOURCEMANAGER_H
#define CRESOURCEMANAGER_H

// Puts the built-in resources that other programs must read as plain files
// (the incoming-message sound the player opens) into the storage root.
class CResourceManager
{
public:
    // Copies ":/resources/sounds/IncomingMessage.wav" into the "sounds"
    // folder of the storage root unless a file of that name is already there.
    static void installSounds();
};

#endif // CRESOURCEMANAGER_H
