#include "trackingpeers.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include "core/configv2.h"
#include "core/czirko.h"
#include "app/startup.h"
#include "core/zirkoeventmanager.h"
#include "support/ntppeers.h"
#include "support/testsupport.h"
#include "support/webapistandin.h"

bool TrackingPeers::setUp(WebApiStandIn &server, QString *why)
{
    registerMetaTypes();
    ConfigV2::set_path2files(TestSupport::configDir());
    CZirko::createLocations();
    QCoreApplication::setApplicationVersion(QStringLiteral("Linux/3.12.19"));
    if (!server.start()) {
        *why = server.errorString();
        return false;
    }
    server.trustCa();
    TestSupport::storeSetting("ZirkoServerTemplates/SnapshotPath", server.url("/client/receiver/").toString());
    return true;
}

bool TrackingPeers::useTimeServer(NtpResponder &server, QString *why)
{
    if (!server.start(QStringLiteral("good"), -1)) {
        *why = server.errorString();
        return false;
    }
    TestSupport::storeSetting("ZirkoServerTemplates/NTPserverPath", server.address());
    TestSupport::storeSetting("Zirko/ntpPort", server.port());
    return true;
}

QList<QJsonObject> TrackingPeers::requestsOf(const WebApiStandIn &server, const QString &user)
{
    QList<QJsonObject> found;
    for (const QJsonObject &request : server.requests()) {
        if (request.value(QStringLiteral("fields")).toObject().value(QStringLiteral("user")).toString() == user)
            found << request;
    }
    return found;
}

QString TrackingPeers::userOfThisTest()
{
    QString user = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag()) {
        static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
        user += QLatin1Char('_') + QString::fromLatin1(QTest::currentDataTag()).replace(other, QStringLiteral("_"));
    }
    return user;
}

void TrackingPeers::post(ZirkoEvent *event)
{
    ZirkoEventManager::instance()->sendEvent(event);
}

void TrackingPeers::settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void TrackingPeers::deleteTopLevels()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows << widget;
    for (const QPointer<QWidget> &widget : windows)
        delete widget.data();
    settle();
}
