#ifndef CPASSWORDDIALOG_H
#define CPASSWORDDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui {
class CPasswordDialog;
}

// Asks for the account password again when the server refused the one sent
// with cached activity logs. The user types it and goes on (Ok), clears the
// cache (the dialog stays open) or quits the program.
class CPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CPasswordDialog(QWidget *parent = nullptr);
    ~CPasswordDialog() override;

    QString password() const;
    void setClearCacheButtonVisible(bool visible);

signals:
    void passwordAccepted(const QString &password);
    void exitRequest();
    void clearCacheRequest();

public slots:
    void accept() override;
    void handlePasswordChanged(const QString &text);

private:
    QScopedPointer<Ui::CPasswordDialog> ui;
};

#endif // CPASSWORDDIALOG_H
