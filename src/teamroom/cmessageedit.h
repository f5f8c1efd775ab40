#ifndef CMESSAGEEDIT_H
#define CMESSAGEEDIT_H

#include <QMetaType>

#include "shared/ctextbrowser.h"

class QTimer;

// The box a chat message is typed in: plain text only. Return (no modifier),
// Ctrl+Return (any other modifiers too) and Esc become signals and never
// edit; Shift/Alt/Meta+Return do nothing; keypad Enter is a line break.
// Typing is reported as states, repeats included (the conversation decides
// what reaches the partner): Composing on a key press while the text before
// the key is not blank, Cleared on a key release that leaves it blank, and
// Paused 5 s after the last release that left it not blank.
class CMessageEdit : public CTextBrowser
{
    Q_OBJECT
public:
    enum State { Unknown = 0, Composing = 1, Paused = 2, Cleared = 3 };
    Q_ENUM(State)

    explicit CMessageEdit(QWidget *parent = nullptr);
    ~CMessageEdit() override;

    // Blank: nothing but white space. Stops at the first other character,
    // so a huge text costs nothing here.
    bool isEmpty() const;

    static void registerMetaType();
    static constexpr int PauseMs = 5000;

signals:
    void ctrlEnterPressed();
    void enterPressed();
    void escPressed();
    void stateChanged(CMessageEdit::State state);

public slots:
    void insertNewLine();
    void deactivate();
    void paused();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QTimer *m_pauseTimer;
};

Q_DECLARE_METATYPE(CMessageEdit::State)

#endif // CMESSAGEEDIT_H
