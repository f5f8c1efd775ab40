#ifndef CCARETREST_H
#define CCARETREST_H

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

// Lets the text caret stop blinking once nobody has typed or used the mouse
// for a while, as desktops do: a blinking caret repaints its field (and
// what lies under it) twice a second for as long as the window has focus.
// The caret then stays shown; the next key, click or wheel turn brings the
// blinking back. Watches the whole application from the moment it is made.
class CCaretRest : public QObject
{
    Q_OBJECT
public:
    static const int DefaultRestMs = 10000;

    explicit CCaretRest(int restMs = DefaultRestMs, QObject *parent = nullptr);
    // Gives the caret its blinking back.
    ~CCaretRest() override;

    bool isResting() const { return mResting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void rest();
    void wake();

    QBasicTimer mTimer;
    QElapsedTimer mLastInput;
    int mRestMs;
    int mFlashTime = 0;
    bool mResting = false;
};

#endif // CCARETREST_H
