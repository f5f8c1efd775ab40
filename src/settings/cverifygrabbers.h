#ifndef CVERIFYGRABBERS_H
#define CVERIFYGRABBERS_H

#include <QWidget>

class XIHook;

namespace Ui {
class VerifyGrabbers;
}

// A small window in which the user checks that key strokes and clicks
// anywhere on the desktop reach the activity reader: a cross until the
// first event, then a tick and a running count. It stores nothing.
class CVerifyGrabbers : public QWidget
{
    Q_OBJECT
public:
    explicit CVerifyGrabbers(QWidget *parent = nullptr);
    ~CVerifyGrabbers() override;

private slots:
    void handle_help();
    void handle_mouse_xi2_event();
    void handle_keyb_xi2_event();
    void handle_link_activated(const QString &link);

private:
    Ui::VerifyGrabbers *ui;
    XIHook *mpHook = nullptr;
    int mMouseEvents = 0;
    int mKeyboardEvents = 0;
};

#endif // CVERIFYGRABBERS_H
