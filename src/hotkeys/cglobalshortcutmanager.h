#ifndef CGLOBALSHORTCUTMANAGER_H
#define CGLOBALSHORTCUTMANAGER_H

#include <QObject>
#include <QScopedPointer>

class CGlobalShortcut;
class CKeyComb;
class CGlobalShortcutManagerPrivate;

// The process-wide registry of global shortcuts. Each registered shortcut's
// combination is grabbed on the root window of the application's display,
// with and without Num Lock (Caps Lock is left alone), owner events on and
// both modes asynchronous. A native event filter on the GUI thread finds the
// shortcut of each key press by Shift, Ctrl, Alt and Meta and the keycode.
//
// Grabs can be suspended while the user records a combination (block/
// unblock), and dispatching switched off (setActive): then grabbed keys are
// swallowed and fire nothing. Without an X display nothing is grabbed and a
// warning says so once.
class CGlobalShortcutManager : public QObject
{
    Q_OBJECT
public:
    // Made on first use (after the application object); lives until the
    // process ends.
    static CGlobalShortcutManager *instance();
    ~CGlobalShortcutManager() override;

    // Adds the shortcut and grabs its combination; true when the grab was
    // made.
    bool registerGlobalShortcut(CGlobalShortcut *shortcut);
    void unRegisterGlobalShortcut(CGlobalShortcut *shortcut);
    // Brings the grab in line with the shortcut's changed combination (a
    // disabled shortcut grabs nothing). A combination that another
    // registered shortcut holds grabbed puts this one back to its previous
    // combination and grab.
    void changeShortcut(CGlobalShortcut *shortcut);
    // Whether a registered shortcut has an equal combination, grabbed or not.
    bool isRegistered(const CKeyComb &comb) const;

    // The X side of one shortcut; a disabled one is not grabbed.
    bool grab(CGlobalShortcut *shortcut);
    void ungrab(CGlobalShortcut *shortcut);

    bool isActive() const;
    // Whether grabs can be made at all: the toolkit runs on an X display.
    bool hasDisplay() const;

public slots:
    // Releases every grab; the shortcuts stay registered.
    void blockHotkeysProcessing();
    // Grabs every registered shortcut again, but the disabled ones.
    void unBlockHotkeysProcessing();
    // While inactive, grabbed keys fire nothing; line is the caller's source
    // line, for the trace.
    void setActive(bool active, int line);

private:
    CGlobalShortcutManager();

    Q_DECLARE_PRIVATE(CGlobalShortcutManager)
    QScopedPointer<CGlobalShortcutManagerPrivate> d_ptr;
};

#endif // CGLOBALSHORTCUTMANAGER_H
