#ifndef CCACHEPRESENCEDIALOG_H
#define CCACHEPRESENCEDIALOG_H

#include <QDialog>
#include <QDialogButtonBox>
#include <QScopedPointer>

namespace Ui {
class CachePresenceDialog;
}

// Tells the user at sign-in that cached activity logs will be uploaded and
// whose they are. "Continue" accepts; "Clear cache and continue" only emits
// rejected() and stays open (the caller closes it with close() once the
// cache was cleared). Escape and the title bar's close button do nothing.
class CachePresenceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CachePresenceDialog(QWidget *parent = nullptr);
    ~CachePresenceDialog() override;

    void setButtonText(const QString &text, QDialogButtonBox::StandardButton button);
    QString text() const;

public slots:
    void reject() override;
    virtual bool close();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QScopedPointer<Ui::CachePresenceDialog> ui;
    bool m_close_allowed = false;
};

#endif // CCACHEPRESENCEDIALOG_H
