#include "ccachemanager.h"

#include "core/trace.h"

CCacheManager::CCacheManager(QObject *parent)
    : CAbstractCoreObject(parent)
{
}

void CCacheManager::setParentWidget(QWidget *parent)
{
    mspParentWidget = parent;
}

void CCacheManager::showCachePresenceDialog()
{
    ++m_presenceQuestions;
    qDebug() << Z_FUNC << ": at [1] cached requests are not offered yet";
}

void CCacheManager::startPingServer()
{
    qDebug() << Z_FUNC << ": at [1] cached requests are not sent yet";
}

void CCacheManager::reset()
{
    ++m_resets;
}

void CCacheManager::readSettings()
{
}
