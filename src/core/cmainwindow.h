#ifndef CMAINWINDOW_H
#define CMAINWINDOW_H

#include <QMainWindow>
#include <QPointer>

// The program's main window. For now a plain top-level window with a Quit
// action: it owns the exit path that start-up and the signal relay use.
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    static QObject *instance();
    static void setupApplicationStyle(const QString &style);
    bool startMinimized() const;

public slots:
    // The ordinary, not forced exit request: asks first when "confirmExit"
    // of group "General" is on, then ends the event loop.
    void exit();

private:
    static QPointer<CMainWindow> s_instance;
};

#endif // CMAINWINDOW_H
