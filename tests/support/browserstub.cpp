#include "browserstub.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace BrowserStub {

QString logFile()
{
    const QByteArray named = qgetenv("ZIRKO_XDG_OPEN_LOG");
    if (!named.isEmpty())
        return QString::fromLocal8Bit(named);
    const QByteArray tmp = qgetenv("ZIRKO_TEST_TMP");
    return QString::fromLocal8Bit(tmp.isEmpty() ? QByteArray("/tmp") : tmp) + QStringLiteral("/xdg-open.log");
}

QStringList calls()
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void clear()
{
    QFile::remove(logFile());
}

bool waitForCalls(int count, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (calls().size() < count) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace BrowserStub
