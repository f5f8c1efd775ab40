#include "clayeredpixmap.h"

#include <QPainter>

CLayeredPixmap::CLayeredPixmap(const QPixmap &base)
    : mBase(base)
{
}

void CLayeredPixmap::addLayer(const QString &name, const QPixmap &picture)
{
    if (picture.isNull())
        return;
    mLayers.insert(name, picture);
}

void CLayeredPixmap::removeLayer(const QString &name)
{
    mLayers.remove(name);
}

bool CLayeredPixmap::hasLayer(const QString &name) const
{
    return mLayers.contains(name);
}

void CLayeredPixmap::clearLayers()
{
    mLayers.clear();
}

void CLayeredPixmap::compose()
{
    if (mBase.isNull())
        return;
    mComposed = mBase.copy();
    QPainter painter(&mComposed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (auto it = mLayers.constBegin(); it != mLayers.constEnd(); ++it)
        painter.drawPixmap(QRectF(mComposed.rect()), it.value(), QRectF(it.value().rect()));
}

QPixmap CLayeredPixmap::pixmap() const
{
    return mComposed.isNull() ? mBase : mComposed;
}
