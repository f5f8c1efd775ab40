#ifndef CTESTCONNECTIONRESULTSDIALOG_H
#define CTESTCONNECTIONRESULTSDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>
#include <QVector>

namespace Ui {
class CTestConnectionResultsDialog;
}

// The connection test's window: numbered lines (from 1; a negative number
// clears them), unset lines shown empty, with a copy to the clipboard.
// Closed through the title bar it is only hidden; "Close" deletes it.
class CTestConnectionResultsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CTestConnectionResultsDialog(QWidget *parent = nullptr);
    ~CTestConnectionResultsDialog() override;

    QString text() const;

signals:
    void closed_signal();

public slots:
    void slot_copy2clipboard();
    void slot_close();
    void slot_putline(int n, const QString &text);
    void slot_putlines(int first, const QStringList &texts);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setLine(int n, const QString &text);
    void showLines();

    QScopedPointer<Ui::CTestConnectionResultsDialog> ui;
    QVector<QString> mLines;
};

#endif // CTESTCONNECTIONRESULTSDIALOG_H
