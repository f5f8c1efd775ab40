#ifndef CSCREENSNAPPROPERTIESDIALOG_H
#define CSCREENSNAPPROPERTIESDIALOG_H

#include <QDateTime>
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QTextEdit;

// Who made a screensnap and when, with its title and description to edit.
// The drawing window fills it, runs it modally and on OK takes title() and
// description(); the dialog keeps no copy of either. "Created by:" is the
// user signed in when the dialog is shown.
class CScreensnapPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CScreensnapPropertiesDialog(QWidget *parent = nullptr);
    ~CScreensnapPropertiesDialog() override;

    QString title() const;
    // Plain text: what the user typed, never markup.
    QString description() const;

public slots:
    // Shown as "MM/dd/yyyy hh:mm:ss" (month first, 24-hour clock).
    void setCreatedOn(const QDateTime &createdOn);
    void setTitle(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *mpUserName;
    QLabel *mpCreatedOn;
    QLineEdit *mpTitle;
    QTextEdit *mpDescription;
    QDialogButtonBox *mpButtons;
};

#endif // CSCREENSNAPPROPERTIESDIALOG_H
