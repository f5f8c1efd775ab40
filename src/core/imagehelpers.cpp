#include "imagehelpers.h"

#include "core/zirko.h"

namespace {

QString imagePath(const QString &name)
{
    return QStringLiteral(":/resources/images/%1").arg(name);
}

QString statusIconName(int chatStatus, bool working)
{
    switch (chatStatus) {
    case Zirko::Away:
        return QStringLiteral("status_idle.png");
    case Zirko::Busy:
        return working ? QStringLiteral("status_busy.png") : QStringLiteral("workStatusPrivateUnavailable.png");
    case Zirko::Available:
    case Zirko::Online:
        return working ? QStringLiteral("workStatusActiveAvailable.png")
                       : QStringLiteral("status_online_inactive.png");
    case Zirko::Offline:
    case Zirko::NotAvailable:
    case Zirko::Connecting:
    default:
        return working ? QStringLiteral("status_offline_active.png")
                       : QStringLiteral("workStatusPrivateUnavailable.png");
    }
}

} // namespace

QIcon resourceIcon(const QString &name)
{
    return QIcon(imagePath(name));
}

QPixmap resourcePixmap(const QString &name)
{
    return QPixmap(imagePath(name));
}

QImage resourceImage(const QString &name)
{
    return QImage(imagePath(name));
}

QString statusIconPath(int chatStatus, int working)
{
    return imagePath(statusIconName(chatStatus, working == 1));
}

QImage statusImage(int chatStatus, int working)
{
    return QImage(statusIconPath(chatStatus, working));
}

QPixmap statusPixmap(int chatStatus, int working)
{
    return QPixmap(statusIconPath(chatStatus, working));
}

QIcon applicationIcon()
{
    return resourceIcon(QStringLiteral("app.png"));
}

QPixmap applicationPixmap(const QSize &size)
{
    const QPixmap pixmap = resourcePixmap(QStringLiteral("app.png"));
    if (size == QSize(0, 0))
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QPixmap noScreenshotPixmap()
{
    return resourcePixmap(QStringLiteral("noscreenshot.png"));
}
