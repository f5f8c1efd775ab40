#ifndef CEVENTGRABBER_H
#define CEVENTGRABBER_H

#include <QObject>
#include <QTimer>

class XIHook;

// Counts the user's key and button presses (read by an XIHook on its own
// thread) and hands on the counts of each minute with collected(keyboard,
// mouse), also for a minute without any. The automation runner can add
// counts with ATcommandEvent ("keyboard_activity" or "mouse_activity" and a
// number). One per process, on the GUI thread; the reader exists only while
// collecting.
class CEventGrabber : public QObject
{
    Q_OBJECT
public:
    static CEventGrabber *instance();
    ~CEventGrabber() override;

    // The counts of the running minute, not yet handed on.
    int keyboardEvents() const { return m_keyboardEvents; }
    int mouseEvents() const { return m_mouseEvents; }
    bool isActive() const { return m_active; }

signals:
    void keyboardEventsChanged(int count);
    void mouseEventsChanged(int count);
    void keyboardEvent();
    void mouseEvent();
    void collected(int keyboard, int mouse);

public slots:
    void start_collect();
    void stop_collect();
    void keyb_event();
    void mous_event();
    void per_minute_issue();

    // Stops collecting; the reader is awaited (within the stop bound, and
    // never past the end of the program's) or, without wait, handed over to
    // the end of the program at once.
    void stopReader(bool wait);

protected:
    void customEvent(QEvent *event) override;

private:
    CEventGrabber();

    QTimer m_minuteTimer;
    XIHook *m_reader = nullptr;
    int m_keyboardEvents = 0;
    int m_mouseEvents = 0;
    bool m_active = false;
};

#endif // CEVENTGRABBER_H
