#ifndef CCACHEMANAGER_H
#define CCACHEMANAGER_H

#include <QPointer>
#include <QWidget>

#include "core/cabstractcoreobject.h"

// Sends the requests of the offline cache once the server answers again,
// and asks the user about a cache found at sign-in.
//
// Stand-in: remembers its dialogs' parent and that it was asked; the offline
// cache upload issue brings the ping, the upload and the dialogs.
class CCacheManager : public CAbstractCoreObject
{
    Q_OBJECT
public:
    explicit CCacheManager(QObject *parent = nullptr);

    void setParentWidget(QWidget *parent);
    QWidget *parentWidget() const { return mspParentWidget; }
    void showCachePresenceDialog();
    int presenceQuestions() const { return m_presenceQuestions; }
    int resets() const { return m_resets; }

public slots:
    void startPingServer();
    void reset() override;
    void readSettings() override;

private:
    QPointer<QWidget> mspParentWidget;
    int m_presenceQuestions = 0;
    int m_resets = 0;
};

#endif // CCACHEMANAGER_H
