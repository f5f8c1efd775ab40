#ifndef CCREDENTIALS_H
#define CCREDENTIALS_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui {
class CCredentials;
}

// Asks for the user name and password that a proxy realm requires. The
// caller hands in its own variables; OK writes the edits back into them,
// Cancel (or closing the window) leaves them as they were. Stores nothing.
class CCredentials : public QDialog
{
    Q_OBJECT
public:
    explicit CCredentials(QWidget *parent = nullptr);
    ~CCredentials() override;

    // Any pointer may be null; the caller keeps the variables alive while
    // the dialog runs.
    void setCredentials(const QString &realm, QString *user, QString *password, bool *remember);

private slots:
    void handle_clicked_ok();
    void handle_clicked_cancel();

private:
    QScopedPointer<Ui::CCredentials> ui;
    QString *m_user = nullptr;
    QString *m_password = nullptr;
    bool *m_remember = nullptr;
};

#endif // CCREDENTIALS_H
