#include "picturehost.h"

#include <QJsonDocument>

#include "testsupport.h"
#include "testpaths.h"

PictureHost::PictureHost() = default;

PictureHost::~PictureHost()
{
    stop();
}

bool PictureHost::start()
{
    m_port = TestSupport::startPeerScript(m_process, QStringLiteral("picture_host.py"),
                                          {QStringLiteral("--folder"), TestPaths::supportDir() + QStringLiteral("/data/pictures"),
                                           QStringLiteral("--folder"),
                                           TestPaths::supportDir() + QStringLiteral("/data/hostile-pictures"),
                                           QStringLiteral("--folder"),
                                           TestPaths::supportDir() + QStringLiteral("/data/encoded-pictures")},
                                          &m_error);
    return m_port != 0;
}

void PictureHost::stop()
{
    TestSupport::endPeerScript(m_process);
}

QUrl PictureHost::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

QList<QJsonObject> PictureHost::answers()
{
    m_process.waitForReadyRead(0);
    while (m_process.canReadLine())
        m_answers << QJsonDocument::fromJson(m_process.readLine()).object();
    return m_answers;
}

qint64 PictureHost::sent(const QString &path)
{
    qint64 total = -1;
    for (const QJsonObject &answer : answers()) {
        if (answer.value(QStringLiteral("path")).toString() == path)
            total = qMax<qint64>(total, 0) + qint64(answer.value(QStringLiteral("sent")).toDouble());
    }
    return total;
}
