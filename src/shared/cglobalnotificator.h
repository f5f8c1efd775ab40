#ifndef CGLOBALNOTIFICATOR_H
#define CGLOBALNOTIFICATOR_H

#include <QScopedPointer>
#include <QString>

class CSslError;
class CGlobalNotificatorPrivate;

// The process-wide presenter of questions and errors that belong to no
// window: the modal security warning for a certificate problem, and
// non-modal error boxes kept under a name so that a new message for the same
// name updates the open box instead of stacking another one.
// GUI thread only.
class CGlobalNotificator
{
public:
    static CGlobalNotificator *instance();

    // Runs the security warning modally: non-zero when the user chose to
    // proceed. While a warning is already open, answers 0 at once.
    int displaySecurityWarning(const CSslError &error);
    void showMessage(const QString &id, const QString &title, const QString &text);

private:
    CGlobalNotificator();
    ~CGlobalNotificator();
    Q_DISABLE_COPY(CGlobalNotificator)

    QScopedPointer<CGlobalNotificatorPrivate> d_ptr;
    Q_DECLARE_PRIVATE(CGlobalNotificator)
};

#endif // CGLOBALNOTIFICATOR_H
