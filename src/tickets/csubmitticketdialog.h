#ifndef CSUBMITTICKETDIALOG_H
#define CSUBMITTICKETDIALOG_H

#include <QDialog>
#include <QRegExp>

namespace Ui {
class CSubmitTicketDialog;
}

// The support-ticket form: user, e-mail, team, comment and "Include logs".
// "Submit" is enabled while a user name and a team are given and the e-mail
// is acceptable (disabled for a known user, else matching the pattern).
// Submitting only emits submit(); the manager reports back through
// setProgress(), setError() and setEnabledControls().
class CSubmitTicketDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSubmitTicketDialog(QWidget *parent = nullptr);
    ~CSubmitTicketDialog() override;

    bool includeLogs() const;
    // The current contract's id as stored, not the "Team" field's text.
    QString team() const;
    QString comment() const;
    QString email() const;
    bool closeAfterCurrentRequest() const { return mCloseAfterCurrentRequest; }

signals:
    void submit();

public slots:
    void setProgress(int value);
    void setCloseAfterCurrentRequest(bool close);
    void setError(const QString &text);
    void setEnabledControls(bool enabled);
    void controlSubmitButton(const QString &text = QString());
    void handleIncludeLogsStateChanged(int state);
    void handleUserNameChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Ui::CSubmitTicketDialog *ui;
    // Kept as QRegExp: the pattern is written in its syntax and matched whole.
    QRegExp mEmailRegExp;
    bool mCloseAfterCurrentRequest = false;
};

#endif // CSUBMITTICKETDIALOG_H
