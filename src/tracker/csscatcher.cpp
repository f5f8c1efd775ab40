#include "csscatcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include "core/trace.h"

namespace {
const QString kConnectionName = QStringLiteral("com.zirko.sscatch");
const QString kConsoleKit = QStringLiteral("org.freedesktop.ConsoleKit");
const int kCallTimeout = 5000;
} // namespace

CSSCatcher::CSSCatcher(QObject *parent)
    : CSoftThread(parent)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName))
{
    if (m_bus.isConnected()) {
        qDebug() << Z_FUNC << ": at [1] connected to the session bus";
        return;
    }
    // Tracking goes on without the watch. The failed connection is dropped,
    // so that a later watcher tries again instead of reusing it.
    qWarning() << Z_FUNC << ": at [2] Unable to connect" << m_bus.lastError().message();
    QDBusConnection::disconnectFromBus(kConnectionName);
}

QStringList CSSCatcher::knownServices()
{
    return {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
            QStringLiteral("org.mate.ScreenSaver"), QStringLiteral("org.cinnamon.ScreenSaver"),
            QStringLiteral("org.xfce.ScreenSaver")};
}

void CSSCatcher::slot_IdleHintChanged(bool active)
{
    qDebug() << Z_FUNC << ": active ==" << active;
    if (active)
        emit screensaverOn();
    else
        emit screensaverOff();
}

void CSSCatcher::run()
{
    if (!m_bus.isConnected()) {
        qWarning() << Z_FUNC << ": no session bus, nothing to watch";
        return;
    }
    watchScreenSavers();
    watchLoginSession();
    exec();
}

void CSSCatcher::watchScreenSavers()
{
    QDBusConnectionInterface *bus = m_bus.interface();
    const QStringList names = bus ? bus->registeredServiceNames().value() : QStringList();
    const QStringList known = knownServices();
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".ScreenSaver")))
            continue;
        if (!known.contains(name)) {
            qDebug() << Z_FUNC << ": not watched:" << name;
            continue;
        }
        // Given a service name, the bus connection passes on only the
        // signals whose sender owns that name.
        const bool ok = m_bus.connect(name, QString(), QString(), QStringLiteral("ActiveChanged"), this,
                                      SLOT(slot_IdleHintChanged(bool)));
        qDebug() << Z_FUNC << ": ActiveChanged of" << name << (ok ? "watched" : "cannot be watched");
    }
}

void CSSCatcher::watchLoginSession()
{
    QDBusConnectionInterface *bus = m_bus.interface();
    if (!bus || !bus->isServiceRegistered(kConsoleKit).value()) {
        qDebug() << Z_FUNC << ": no login manager on the bus";
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(kConsoleKit, QStringLiteral("/org/freedesktop/ConsoleKit/Manager"),
                                                             QStringLiteral("org.freedesktop.ConsoleKit.Manager"),
                                                             QStringLiteral("GetCurrentSession"));
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeout);
    const QVariant session = reply.arguments().value(0);
    if (reply.type() != QDBusMessage::ReplyMessage || !session.canConvert<QDBusObjectPath>()) {
        qWarning() << Z_FUNC << ": no session of ours:" << reply.errorMessage();
        return;
    }
    const QString path = session.value<QDBusObjectPath>().path();
    const bool ok = m_bus.connect(kConsoleKit, path, QStringLiteral("org.freedesktop.ConsoleKit.Session"),
                                  QStringLiteral("IdleHintChanged"), this, SLOT(slot_IdleHintChanged(bool)));
    qDebug() << Z_FUNC << ": IdleHintChanged of" << path << (ok ? "watched" : "cannot be watched");
}
