// Runs the corrected clock and answers commands on standard input, one a
// line: "set <ISO time>", "wait <ticks>", "system", "quit", "sleep <ms>",
// "exit". Each answer is one line: "clock <UTC>", "system <UTC>" or
// "stopped <UTC>".
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

#include "core/cbiasedtime.h"

namespace {
void answer(const char *word, const QDateTime &time)
{
    std::printf("%s %s\n", word, qPrintable(time.toUTC().toString(Qt::ISODate)));
    std::fflush(stdout);
}

QString readLine()
{
    QByteArray line;
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n')
        line.append(c);
    return QString::fromLatin1(line);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    CBiasedTime::instance();
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        const QStringList words = readLine().split(QLatin1Char(' '));
        const QString command = words.value(0);
        if (command == QLatin1String("set")) {
            CBiasedTime::setCorrectDateTime(QDateTime::fromString(words.value(1), Qt::ISODate));
            answer("clock", CBiasedTime::currentDateTimeUtc());
        } else if (command == QLatin1String("wait")) {
            // Waits until the held time has moved on by the given seconds.
            const QDateTime start = CBiasedTime::currentDateTimeUtc();
            const int ticks = words.value(1).toInt();
            while (start.secsTo(CBiasedTime::currentDateTimeUtc()) < ticks)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            answer("clock", CBiasedTime::currentDateTimeUtc());
        } else if (command == QLatin1String("system")) {
            answer("system", QDateTime::currentDateTimeUtc());
        } else if (command == QLatin1String("quit")) {
            CBiasedTime::instance()->quit();
            while (CBiasedTime::isRunning())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            answer("stopped", CBiasedTime::currentDateTimeUtc());
        } else if (command == QLatin1String("sleep")) {
            QTimer::singleShot(words.value(1).toInt(), &app,
                               [] { answer("clock", CBiasedTime::currentDateTimeUtc()); });
        } else {
            app.quit();
        }
    });
    return app.exec();
}
