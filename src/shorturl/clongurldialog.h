#ifndef CLONGURLDIALOG_H
#define CLONGURLDIALOG_H

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Shows the long URL from the clipboard so that the user can correct it
// before a short link is asked for. The line edit takes only what the URL
// expression accepts (or could still grow into); OK is enabled while it is
// not empty. "Do not show this window" stores ShortUrl/showLongUrlDialog at
// once.
class CLongUrlDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CLongUrlDialog(QWidget *parent = nullptr);

    QString url() const;

    // "\b((https?|ftp)://|www.)[^\s]+\b", case-sensitive.
    static QString urlExpression();

public slots:
    void setUrl(const QString &url);
    void handleUrlChanged(const QString &text);
    void saveSettings(int state);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString mUrl;
    QLabel *mpLabel;
    QLineEdit *mpEdit;
    QCheckBox *mpShowCheck;
    QDialogButtonBox *mpButtons;
};

#endif // CLONGURLDIALOG_H
