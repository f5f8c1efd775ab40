// Uploads the offline cache of one user and ends when it is empty: the
// client side of the upload test that kills it at random moments.
//
//     cacheupload_fixture <config folder> <cache folder> <CA file> <password>
//
// Prints "empty" and ends with 0 once the upload reports "cache_empty".
#include <QApplication>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <cstdio>

#include "core/ateventevent.h"
#include "core/configv2.h"
#include "account/cuserdata.h"
#include "app/startup.h"
#include "core/zirkoeventmanager.h"
#include "network/cdiskcache.h"
#include "tracker/ccachemanager.h"
#include "tracker/ctrackingtimes.h"

namespace {
class EndWatcher : public QObject
{
protected:
    void customEvent(QEvent *event) override
    {
        auto *report = static_cast<ATeventEvent *>(event);
        if (report->report() == QStringList{QStringLiteral("event"), QStringLiteral("cache_empty")}) {
            std::printf("empty\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    registerMetaTypes();
    ConfigV2::set_path2files(QString::fromLocal8Bit(argv[1]));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(QString::fromLocal8Bit(argv[3])));
    QSslConfiguration::setDefaultConfiguration(config);
    CDiskCache::setCacheDirectory(QString::fromLocal8Bit(argv[2]));
    CUserData::setPassword(QString::fromLocal8Bit(argv[4]));
    CTrackingTimes times;
    times.cachePauseStepMs = 100;
    times.cachePauseMostMs = 400;
    times.cacheBackoffBaseMs = 20;
    CTrackingTimes::set(times);

    EndWatcher watcher;
    ZirkoEventManager::instance()->registerReceiver(&watcher, ZirkoEvent::ATevent);
    CCacheManager manager;
    manager.startPingServer();
    return app.exec();
}
