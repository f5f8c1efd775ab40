#ifndef CHOTKEYSMANAGER_H
#define CHOTKEYSMANAGER_H

#include <QObject>

class CAction;
class CActionsModel;

// The process-wide owner of the hotkey actions' model. Components that offer
// a command as a global hotkey add their CAction here (which gives it its
// stored or default combination and grabs it); the hotkeys page edits the
// model and suspends the grabs while the user records a combination.
class CHotkeysManager : public QObject
{
    Q_OBJECT
public:
    static CHotkeysManager *instance();
    ~CHotkeysManager() override;

    CActionsModel *model() const { return mpModel; }
    // Whether it has asked for every grab to be released.
    bool isBlocked() const { return mBlocked; }

public slots:
    void addAction(CAction *action);
    void loadSettings();
    void saveSettings();
    void resetToDefault();
    void blockHotkeysProcessing();
    void unBlockHotkeysProcessing();

private:
    CHotkeysManager();

    CActionsModel *mpModel;
    bool mBlocked = false;
};

#endif // CHOTKEYSMANAGER_H
