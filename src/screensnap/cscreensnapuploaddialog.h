#ifndef CSCREENSNAPUPLOADDIALOG_H
#define CSCREENSNAPUPLOADDIALOG_H

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QProgressBar;

// Shows how far a screensnap upload has come, the error in red when it
// failed, and lets the user abort it. The bar reaching 100 % only means the
// body has gone: the dialog stays until the answer settles the upload (its
// owner deletes it then). While an upload runs the button is Abort; after an
// error the buttons are OK and Abort, and either asks to give the upload up
// (its owner may have done so already) and closes the dialog.
// Escape and the window's close button ask for the abort too.
class CScreensnapUploadDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CScreensnapUploadDialog(QWidget *parent = nullptr);

    int progress() const;
    QString errorText() const;

signals:
    void abortRequest();
    // The bar has reached its maximum (once per upload).
    void uploadSuccess();

public slots:
    void setProgress(int value);
    void setError(const QString &text);
    void clearError();
    void handleButtonClicked(QAbstractButton *button);
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setButtons(bool failed);

    QLabel *mpLabel;
    QProgressBar *mpProgressBar;
    QLabel *mpErrorLabel;
    QDialogButtonBox *mpButtons;
    bool mFailed = false;
    bool mFilled = false;
};

#endif // CSCREENSNAPUPLOADDIALOG_H
