#ifndef OWNDISPLAY_H
#define OWNDISPLAY_H

#include <QProcess>
#include <QString>

// An X display of the test's own (Xvfb with an openbox window manager), for
// end-to-end tests that send keys or look at window order: on the display
// that tests share, another test's key presses or focus changes would reach
// our windows. Programs the test starts afterwards inherit DISPLAY.
class OwnDisplay
{
public:
    OwnDisplay();
    ~OwnDisplay();

    bool isValid() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QByteArray m_previous;
    QByteArray m_previousPlatform;
};

#endif // OWNDISPLAY_H
