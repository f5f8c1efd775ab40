#ifndef CQUESTIONDIALOG_H
#define CQUESTIONDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CQuestionDialog;
}
class QAbstractButton;

// The warning before a snapshot is discarded: accepted means Discard,
// rejected Cancel. Either button stores "Do not display this warning again"
// in Snapshots/confirmSnapshotRemoval (negated); Escape and the close button
// store nothing.
class CQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CQuestionDialog(QWidget *parent = nullptr);
    ~CQuestionDialog() override;

    bool askAgain() const;

public slots:
    void setText(const QString &text);
    void handleButtonClicked(QAbstractButton *button);
    void writeSettings();

protected:
    void changeEvent(QEvent *event) override;

private:
    QScopedPointer<Ui::CQuestionDialog> ui;
};

#endif // CQUESTIONDIALOG_H
