#ifndef CHOTKEYSMANAGER_H
#define CHOTKEYSMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>

class CAction;

// The process-wide list of actions that have global hotkeys.
//
// Stand-in: keeps the actions; the global hotkeys issue adds the actions
// model, the stored user shortcuts ("Global shortcuts") and the key grabs.
class CHotkeysManager : public QObject
{
    Q_OBJECT
public:
    static CHotkeysManager *instance();

    QList<CAction *> actions() const;

public slots:
    void addAction(CAction *action);

private:
    CHotkeysManager() = default;
    QList<QPointer<CAction>> m_actions;
};

#endif // CHOTKEYSMANAGER_H
