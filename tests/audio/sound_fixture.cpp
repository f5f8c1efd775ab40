// Plays one sound file through the player, as the client does, and ends as
// the client ends: the tests of where the sound module is found and of an
// end while a sound plays.
//
//     sound_fixture [--module MODULE] FILE
//
// MODULE is the sound module to hand the player, as the test programs do;
// without it the player looks where the shipped program does. It plays FILE
// and runs its event loop until a line comes on its standard input. Its
// loop then ends; it answers "held" and waits for the next line
// (or the input's end) without running any loop, as the end of the client
// runs none, and then ends: the player goes first, then the application
// object.
#include "audio/audioplayer.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String("--module")) {
        ZirkoMultimedia::AudioPlayer::setModuleFile(args.at(1));
        args = args.mid(2);
    }
    if (args.size() != 1)
        return 2;
    auto *player = new ZirkoMultimedia::AudioPlayer;
    player->play(args.first());

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        input.setEnabled(false);
        std::string line;
        std::getline(std::cin, line);
        QCoreApplication::quit();
    });
    QApplication::exec();

    std::printf("held\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    delete player;
    return 0;
}
