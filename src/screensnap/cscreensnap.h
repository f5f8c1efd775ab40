#ifndef CSCREENSNAP_H
#define CSCREENSNAP_H

#include <QObject>

class CAction;
class QMenu;

// The screensnap controller: its "Screensnap" menu (shown in the tray menu
// and in Tools) with the three snap commands, which are global hotkey
// actions.
//
// Stand-in: the commands only write a trace line; the screensnap work brings
// the grabs, the drawing window and the preferences requests.
class CScreensnap : public QObject
{
    Q_OBJECT
public:
    explicit CScreensnap(QObject *parent = nullptr);
    ~CScreensnap() override;

    QMenu *menu() const { return mpMenu; }

signals:
    void settingsShowRequested();
    void showPreferencesrequest(const QString &page);

private:
    CAction *addSnapAction(const QString &text, const QString &shortcut);

    QMenu *mpMenu;
};

#endif // CSCREENSNAP_H
